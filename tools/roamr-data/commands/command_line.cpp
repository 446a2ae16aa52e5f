/*
 * Takes the words after the program name through to an exit status. The first word is a request
 * for help or the version, or a command in the table; the rest go through parseCommandWords, and
 * the entry's run gets the result with its streams. Faults the parser finds end the call before
 * any command runs. failureStatus and failed look the first word up again, so their caller needs
 * no entry at hand.
 */
#include "roamr-data/commands/command_line.h"

#include <sstream>

#include "roamr-data/commands/command_help.h"
#include "roamr-data/commands/command_table.h"
#include "roamr-data/commands/command_words.h"
#include "wayfarlex_version.h"

namespace wayfarlex::data {
namespace {

constexpr int kUsageStatus = 2;

int usage(std::ostream& err, std::string_view problem) {
  err << "roamr-data: " << problem << '\n' << toolUsage(commandTable());
  return kUsageStatus;
}

// No words or an unknown name fall back to kDone, under which the 2 that runDataTool returns for
// them counts as a failure.
ExitRule exitRuleOf(std::span<const std::string> args) {
  const CommandEntry* command = args.empty() ? nullptr : commandNamed(args.front());
  return command == nullptr ? ExitRule::kDone : command->exitRule;
}

}  // namespace

int failureStatus(std::span<const std::string> args) { return failureStatusFor(exitRuleOf(args)); }

bool failed(std::span<const std::string> args, int status) {
  return isFailure(exitRuleOf(args), status);
}

int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment) {
  if (args.empty()) {
    return usage(err, "no command");
  }
  const std::string& name = args.front();
  if (name == "--help" || name == "-h" || name == "help") {
    out << toolHelp(commandTable());
    return 0;
  }
  if (name == "--version" || name == "-V") {
    out << "roamr-data (Wayfarlex) " << kVersion << '\n';
    return 0;
  }
  const CommandEntry* command = commandNamed(name);
  if (command == nullptr) {
    return usage(err, "unknown command " + name);
  }
  const ParsedWords parsed = parseCommandWords(*command, args.subspan(1));
  // Help is tested before the problem, so --help beside a faulty option still prints the help and
  // gives 0.
  if (parsed.help) {
    out << commandHelp(*command);
    return 0;
  }
  if (!parsed.problem.empty()) {
    err << "roamr-data: " << parsed.problem << '\n'
        << wrapped(usageLine(*command), "usage: ", "         ") << "Try 'roamr-data "
        << command->name << " --help' for its options.\n";
    return kUsageStatus;
  }
  const bool quiet = parsed.words.has("quiet");
  // Quiet, the messages are held, and shown only when the command fails: its errors, with
  // whatever led up to them.
  std::ostringstream held;
  // The run holds references to parsed.words and held, so both must outlive the call below.
  const CommandRun run{parsed.words, out, quiet ? static_cast<std::ostream&>(held) : err, quiet,
                       environment};
  const int status = command->run(run);
  if (quiet && isFailure(command->exitRule, status)) err << held.str();
  return status;
}

}  // namespace wayfarlex::data
