/*
 * Reads the command line, takes the terminal, runs the program and reports how it ended. Bad
 * arguments and requests for help or the version are answered before the terminal is opened, so
 * their text goes to ordinary output. After that App works with the backend, the speaker and the
 * printer until it is destroyed; then the speaker goes, then the backend, and last the closing
 * message is written.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/run_program.h"
#include "platform/system/speaker.h"
#include "platform/system/standard_output.h"
#include "platform/terminal/terminal_backend.h"
#include "program/form_catalog.h"

namespace {

using namespace wayfarlex;

constexpr std::string_view kUsage = "usage: roamr [--sound=off|bell] [--help] [--version]\n";

constexpr std::string_view kHelp =
    "Wayfarlex finds points of interest in the listing file ROAMR.RL of the current directory.\n"
    "\n"
    "Options:\n"
    "  --sound=off   no tones at all\n"
    "  --sound=bell  the terminal bell for beeps and signals (the default)\n"
    "  --help        this text\n"
    "  --version     the program's version\n"
    "\n"
    "Keys: Tab and Shift+Tab move between controls, arrows within lists and options,\n"
    "Enter or Space presses the focused button, Alt+letter the button with that underlined\n"
    "letter, Esc the form's cancel button. Alt+X (eXit) ends the program; Ctrl+C ends it too,\n"
    "except during a search or a report, where it stops the work as Esc does.\n"
    "The mouse clicks buttons, list items and options; the wheel scrolls lists.\n"
    "The terminal needs at least 80 x 25 cells and a UTF-8 locale.\n";

class DiscardingPrinter : public Printer {
 public:
  void beginReport() override {}
  void print(std::string_view) override {}
  void endReport() override {}
  void abandonReport() override {}
};

enum class SoundChoice { kBell, kOff };

struct Options {
  SoundChoice sound = SoundChoice::kBell;
  bool help = false;
  bool version = false;
};

// Arguments are read from left to right and a later --sound replaces an earlier one: --sound=off
// --sound=bell gives kBell. One unknown argument gives nullopt even after --help, so main then
// prints the usage and returns 2.
std::optional<Options> parseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--sound=off") {
      options.sound = SoundChoice::kOff;
    } else if (arg == "--sound=bell") {
      options.sound = SoundChoice::kBell;
    } else {
      std::fprintf(stderr, "roamr: unknown option '%.*s'\n", static_cast<int>(arg.size()),
                   arg.data());
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = parseArguments(argc, argv);
  if (!options) {
    // kUsage and kHelp view whole literals, so data() ends in the null that fputs needs.
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  if (options->help || options->version) {
    // Help wins when both options are given.
    if (options->help) {
      std::fputs(kUsage.data(), stdout);
      std::fputs(kHelp.data(), stdout);
    } else {
      std::puts("roamr (Wayfarlex) 2.0");
    }
    // A full disk or a closed pipe behind standard output is a failure, not a success.
    const std::string problem = closeStandardOutput();
    if (problem.empty()) return 0;
    std::fprintf(stderr, "roamr: cannot write standard output: %s\n", problem.c_str());
    return 1;
  }

  std::unique_ptr<Backend> backend;
  try {
    backend = openTerminalBackend();
  } catch (const TerminalUnavailable& error) {
    std::fprintf(stderr, "roamr: %s\n", error.what());
    return 2;
  }

  std::unique_ptr<Speaker> speaker;
  if (options->sound == SoundChoice::kOff) {
    speaker = std::make_unique<SilentSpeaker>();
  } else {
    // The callback looks backend up at each tone, so the speaker must not sound once backend is
    // reset.
    speaker = std::make_unique<BellSpeaker>([&backend] { backend->bell(); });
  }

  // Printing is not built yet: the report's statements go nowhere.
  DiscardingPrinter printer;
  ProgramResult result;
  try {
    // App lives only inside this block: it is destroyed before the speaker and backend it was
    // given, on an exception too.
    App app(*backend, *speaker, printer);
    registerForms(app);
    result = runProgram(app);
  } catch (const std::exception& error) {
    // A fault of the program itself: still give the terminal back before saying so.
    result = ProgramResult{1, std::string("internal error: ") + error.what()};
  }
  // The speaker goes first because the bell's callback dereferences backend.
  speaker.reset();
  backend.reset();  // gives the terminal back
  // Written only now, since text sent while the backend holds the terminal would land among the
  // forms.
  if (!result.message.empty()) std::fprintf(stderr, "roamr: %s\n", result.message.c_str());
  return result.status;
}
