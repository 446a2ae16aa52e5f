/*
 * Feeds parseCommandLine argument lists shaped like those main receives and checks the action,
 * values and error text it returns, then checks the wording and width of the help text. The parse
 * helper builds the argument array, so the tests list only the words after the program name.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wayfarlex {
namespace {

// The program name goes in before any pointer is taken, since inserting moves the strings. The
// array ends in a null pointer, as main's does, which the count leaves out. The words die on
// return, so the result must hold its own text.
CommandLine parse(std::vector<std::string> words) {
  words.insert(words.begin(), "roamr");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, ReadsEachOptionWithItsValueJoinedOrApart) {
  const struct {
    std::vector<std::string> words;
    std::optional<std::string> sound, printer, data;
  } cases[] = {
      {{"--sound=bell"}, "bell", {}, {}},
      {{"--sound", "bell"}, "bell", {}, {}},
      {{"--printer", "cups:Office", "--data=/x/ROAMR.RL"}, {}, "cups:Office", "/x/ROAMR.RL"},
      {{"--sound=wav:/tmp/a=b.wav", "--sound", "off"}, "off", {}, {}},  // the last one counts
      {{"--so=off", "--print=file:out"}, "off", "file:out", {}},        // unambiguous prefixes
      {{}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse(c.words);
    // front() needs at least one word, and the last case has none.
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words.front());
    EXPECT_EQ(line.action, CommandAction::kRun) << line.error;
    EXPECT_EQ(line.sound, c.sound);
    EXPECT_EQ(line.printer, c.printer);
    EXPECT_EQ(line.data, c.data);
  }
}

TEST(CommandLine, HelpVersionAndMistakes) {
  // An unknown option is quoted whole, value included, while a missing value is reported with the
  // option's name alone. Where there is no mistake the error is empty.
  const struct {
    std::vector<std::string> words;
    CommandAction action;
    const char* error;
  } cases[] = {
      {{"-h"}, CommandAction::kHelp, ""},
      {{"--help", "--version"}, CommandAction::kHelp, ""},
      {{"-V"}, CommandAction::kVersion, ""},
      {{"--version"}, CommandAction::kVersion, ""},
      {{"-hV"}, CommandAction::kHelp, ""},
      {{"--sound"}, CommandAction::kUsageError, "option '--sound' needs a value"},
      {{"--colour=red"}, CommandAction::kUsageError, "unknown option '--colour=red'"},
      {{"-x"}, CommandAction::kUsageError, "unknown option '-x'"},
      {{"--help=yes"}, CommandAction::kUsageError, "unknown option '--help=yes'"},
      {{"ROAMR.RL"}, CommandAction::kUsageError, "unexpected argument 'ROAMR.RL'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse(c.words);
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, HelpNamesEveryOptionAndVariable) {
  const std::string help = helpText();
  for (const char* word :
       {"--sound=",      "--printer=",    "--data=",    "--help",    "--version",
        "ROAMR_SOUND",   "ROAMR_PRINTER", "ROAMR_DATA", "ROAMR.PRN", "cups:QUEUE",
        "device:PATH",   "file:PATH",     "wav:PATH",   "LPDEST",    "CUPS_SERVER",
        "XDG_DATA_HOME", "XDG_DATA_DIRS", "NO_COLOR",   "F10",       "PgDn"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // The length is counted in bytes without the newline, so a line may fill all 80 columns.
  for (size_t start = 0, end = 0; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 80U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace wayfarlex
