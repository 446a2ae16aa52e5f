#include "roamr-data/commands/command_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/commands/command_help.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/command_words.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

std::string sourceText(const std::string& file) {
  return readText(std::filesystem::path(WAYFARLEX_SOURCE_DIR) / file);
}

// Text as the man page writes it: each - as \-.
std::string manEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) escaped += c == '-' ? "\\-" : std::string(1, c);
  return escaped;
}

// The texts a user reads on a terminal: the tool's usage and help, and each command's help.
std::vector<std::pair<std::string, std::string>> helpTexts() {
  std::vector<std::pair<std::string, std::string>> texts = {
      {"roamr-data --help", data::toolHelp(data::commandTable())},
      {"the usage", data::toolUsage(data::commandTable())},
  };
  for (const data::CommandEntry& command : data::commandTable()) {
    texts.emplace_back("roamr-data " + std::string(command.name) + " --help",
                       data::commandHelp(command));
  }
  return texts;
}

TEST(CommandTable, EveryLineOfEveryHelpFitsEightyColumns) {
  for (const auto& [name, text] : helpTexts()) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      EXPECT_LE(line.size(), data::kHelpColumns) << name << ", line " << number << ": " << line;
      EXPECT_FALSE(!line.empty() && line.back() == ' ') << name << ", line " << number;
    }
    EXPECT_TRUE(text.ends_with("\n")) << name;
  }
}

// Lines broken between words within 80 columns; a row's further lines under its text; a word
// wider than a line left whole on a line of its own.
TEST(CommandTable, HelpTextIsWrappedBetweenWords) {
  const std::string words = "word " + std::string(20, 'x') + " ";
  std::string paragraph;
  for (int i = 0; i < 6; ++i) paragraph += words;
  EXPECT_EQ(data::wrapped("two words", "", ""), "two words\n");
  EXPECT_EQ(data::wrapped("one\ntwo", "> ", "  "), "> one\n  two\n");
  const std::string para = data::wrapped(paragraph, "", "");
  EXPECT_EQ(para, words + words + words.substr(0, words.size() - 1) + "\n" + words + words +
                      words.substr(0, words.size() - 1) + "\n");
  const std::string row = data::wrapped("  csv      " + paragraph, "", "");
  EXPECT_TRUE(row.starts_with("  csv      word ")) << row;
  std::istringstream rowLines(row);
  std::string line;
  std::getline(rowLines, line);
  int further = 0;
  for (; std::getline(rowLines, line); ++further) {
    EXPECT_TRUE(line.starts_with(std::string(11, ' ')) && line[11] != ' ') << line;
  }
  EXPECT_EQ(further, 2) << row;
  const std::string wide(90, 'w');
  EXPECT_EQ(data::wrapped("a " + wide + " b", "", ""), "a\n" + wide + "\nb\n");
}

TEST(CommandTable, EachCommandsHelpListsItsOptionsAndTheToolsHelpEachCommand) {
  const std::string tool = data::toolHelp(data::commandTable());
  for (const data::CommandEntry& command : data::commandTable()) {
    SCOPED_TRACE(std::string(command.name));
    const std::string help = data::commandHelp(command);
    EXPECT_TRUE(help.starts_with("usage: roamr-data " + std::string(command.name) + " "));
    for (const data::OptionEntry& option : command.options) {
      EXPECT_THAT(help, HasSubstr(data::optionSynopsis(option)));
      EXPECT_FALSE(option.help.empty()) << option.longName;
    }
    for (const data::OptionEntry& option : data::commonOptions()) {
      EXPECT_THAT(help, HasSubstr(data::optionSynopsis(option)));
    }
    EXPECT_THAT(tool, HasSubstr("\n  " + std::string(command.name) + " "));
    EXPECT_THAT(tool, HasSubstr(data::usageLine(command)));
  }
}

// The one parser: options anywhere, both spellings of a value, -- ending the options, - an
// operand, choices in any case, and the faults of usage.
TEST(CommandTable, TheParserReadsWordsAsGetoptLongDoes) {
  const data::CommandEntry& build = *data::commandNamed("build");
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> operands;
    std::string output;
    std::string encoding;  // as the choice is written
    std::string problem;   // a text of the problem; empty for none
  };
  const Case cases[] = {
      {{"in.csv", "-o", "X.RL"}, {"in.csv"}, "X.RL", "", ""},
      {{"-oX.RL", "in.csv"}, {"in.csv"}, "X.RL", "", ""},
      {{"--output", "X.RL", "-"}, {"-"}, "X.RL", "", ""},
      {{"-o", "X.RL", "--", "-weird.csv"}, {"-weird.csv"}, "X.RL", "", ""},
      {{"--encoding=LATIN1", "in.csv", "-o", "X.RL"}, {"in.csv"}, "X.RL", "latin1", ""},
      {{"--encoding", "Windows-1252", "in.csv", "-qo", "X.RL"},
       {"in.csv"},
       "X.RL",
       "windows-1252",
       ""},
      {{"--encoding=ebcdic", "in.csv", "-o", "X.RL"},
       {},
       "",
       "",
       "--encoding=ebcdic is none of utf-8, windows-1252 or latin1"},
      {{"in.csv"}, {}, "", "", "build needs -o ROAMR.RL"},
      {{"in.csv", "-o", "X.RL", "--seed=3"}, {}, "", "", "unknown option --seed=3 for build"},
      {{"in.csv", "-o", "X.RL", "-o", "Y.RL"}, {}, "", "", "--output given twice"},
      {{"in.csv", "-o", "X.RL", "-xq"}, {}, "", "", "unknown option -x for build"},
      {{"in.csv", "-o", "X.RL", "--quiet=yes"}, {}, "", "", "--quiet takes no value"},
      {{"in.csv", "--e=LATIN1", "--out", "X.RL"}, {"in.csv"}, "X.RL", "latin1", ""},
      {{"in.csv", "-o"}, {}, "", "", "an option needs a value: -o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const data::ParsedWords parsed = data::parseCommandWords(build, c.words);
    if (!c.problem.empty()) {
      EXPECT_THAT(parsed.problem, HasSubstr(c.problem));
      continue;
    }
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.words.operands, c.operands);
    EXPECT_EQ(parsed.words.value("output").value_or(""), c.output);
    EXPECT_EQ(parsed.words.value("encoding").value_or(""), c.encoding);
  }
  EXPECT_EQ(data::parseCommandWords(*data::commandNamed("dump"), {{"a.RL", "b.RL"}}).problem,
            "too many operands for dump: b.RL");
  EXPECT_EQ(data::parseCommandWords(*data::commandNamed("find"), {{"--r=5"}}).problem,
            "--r could be --range or --radius");
}

// Every option of the table is in the man page, and every option the man page names is one.
TEST(CommandTable, TheManPageNamesEveryOptionAndNoOther) {
  const std::string page = sourceText("doc/roamr-data.1");
  std::set<std::string> inTable;
  for (const data::CommandEntry& command : data::commandTable()) {
    for (const data::OptionEntry& option : command.options) {
      inTable.insert(std::string(option.longName));
    }
  }
  for (const data::OptionEntry& option : data::commonOptions()) {
    inTable.insert(std::string(option.longName));
  }
  inTable.insert("version");
  for (const std::string& name : inTable) {
    EXPECT_THAT(page, HasSubstr("\\-\\-" + manEscaped(name))) << "--" << name;
  }
  // And the choices of each option, as its --help shows them.
  for (const data::CommandEntry& command : data::commandTable()) {
    for (const data::OptionEntry& option : command.options) {
      if (option.choices.empty()) continue;
      std::string choices;
      for (const std::string& choice : option.choices) {
        choices += (choices.empty() ? "" : " | ") + manEscaped(choice);
      }
      const std::string line = ".BR \\-\\-" + manEscaped(option.longName) + "= " + choices + "\n";
      EXPECT_NE(page.find(line), std::string::npos) << command.name << ": no line " << line;
    }
  }
  const std::regex optionInPage(R"(\\-\\-([a-z](?:[a-z]|\\-)*))");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), optionInPage);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
    while (name.ends_with("-")) name.pop_back();
    EXPECT_TRUE(inTable.contains(name)) << "the man page names --" << name;
  }
}

// The man page has the sections a user looks for, and an example of every command; the README's
// summary of the tool has a line for every command.
TEST(CommandTable, TheManPageAndTheReadmeShowEveryCommand) {
  const std::string page = sourceText("doc/roamr-data.1");
  for (const char* section : {".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS", ".SH EXAMPLES"}) {
    EXPECT_THAT(page, HasSubstr(std::string("\n") + section + "\n"));
  }
  const size_t examples = page.find(".SH EXAMPLES");
  const std::string readme = sourceText("README.md");
  const size_t tool = readme.find("## The data tool");
  ASSERT_NE(tool, std::string::npos);
  const size_t blockStart = readme.find("```\n", tool);
  const std::string block =
      readme.substr(blockStart, readme.find("```\n", blockStart + 4) - blockStart);
  for (const data::CommandEntry& command : data::commandTable()) {
    SCOPED_TRACE(std::string(command.name));
    EXPECT_NE(page.find("\nroamr\\-data " + manEscaped(command.name) + " ", examples),
              std::string::npos);
    const std::string line = "\nroamr-data " + std::string(command.name) + " ";
    EXPECT_NE(block.find(line), std::string::npos);
    EXPECT_EQ(block.find(line), block.rfind(line));
  }
}

// The completion asks each command's --help for its options, and offers the choices help
// shows; what it cannot ask the tool, it names here.
TEST(CommandTable, TheCompletionTakesTheOptionsFromHelp) {
  const std::string completion = sourceText("completion/roamr");
  EXPECT_THAT(completion, HasSubstr("done < <(\"$1\" \"$2\" --help 2>/dev/null)"));
  for (const data::CommandEntry& command : data::commandTable()) {
    for (const data::OptionEntry& option : command.options) {
      if (!option.valueName.empty() && option.choices.empty()) {
        // A free value: nothing, a file, or what the tool lists.
        const bool handled =
            completion.find("    --" + std::string(option.longName)) != std::string::npos ||
            completion.find("| --" + std::string(option.longName) + ")") != std::string::npos ||
            option.longName == "name" || option.longName == "near" || option.longName == "radius" ||
            option.longName == "seed";
        EXPECT_TRUE(handled) << command.name << " --" << option.longName;
      }
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
