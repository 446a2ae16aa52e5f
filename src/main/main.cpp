#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/run_program.h"
#include "platform/system/standard_output.h"
#include "platform/terminal/terminal_backend.h"
#include "program/command_line.h"
#include "program/form_catalog.h"
#include "program/machine_setup.h"

using namespace wayfarlex;

int main(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.action) {
    case CommandAction::kUsageError:
      std::fprintf(stderr, "roamr: %s\n%s", line.error.c_str(), usageText().data());
      return 2;
    case CommandAction::kHelp:
    case CommandAction::kVersion: {
      const std::string text = line.action == CommandAction::kHelp ? helpText() : versionText();
      std::fwrite(text.data(), 1, text.size(), stdout);
      // A full disk or a closed pipe behind standard output is a failure, not a success.
      const std::string problem = closeStandardOutput();
      if (problem.empty()) return 0;
      std::fprintf(stderr, "roamr: cannot write standard output: %s\n", problem.c_str());
      return 1;
    }
    case CommandAction::kRun:
      break;
  }

  // Every choice is checked before the terminal is taken, so that a mistake is said plainly.
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Printer> printer;
  std::unique_ptr<Speaker> speaker;
  FileTable files;
  try {
    const EnvironmentLookup environment = processEnvironment();
    printer = choosePrinter(settingOf(line.printer, "--printer", "ROAMR_PRINTER", environment));
    speaker = chooseSpeaker(settingOf(line.sound, "--sound", "ROAMR_SOUND", environment),
                            [&backend] { backend->bell(); });
    chooseDataFile(files, settingOf(line.data, "--data", "ROAMR_DATA", environment), environment);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "roamr: %s\n%s", error.what(), usageText().data());
    return 2;
  }

  try {
    backend = openTerminalBackend();
  } catch (const TerminalUnavailable& error) {
    std::fprintf(stderr, "roamr: %s\n", error.what());
    return 2;
  }

  ProgramResult result;
  try {
    App app(*backend, *speaker, *printer);
    app.files = std::move(files);
    registerForms(app);
    result = runProgram(app);
  } catch (const std::exception& error) {
    // A fault of the program itself: still give the terminal back before saying so.
    result = ProgramResult{1, std::string("internal error: ") + error.what(), {}};
  }
  speaker.reset();
  backend.reset();  // gives the terminal back
  if (!result.message.empty()) std::fprintf(stderr, "roamr: %s\n", result.message.c_str());
  for (const std::string& note : result.notes) std::fprintf(stderr, "roamr: %s\n", note.c_str());
  return result.status;
}
