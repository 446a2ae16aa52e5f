#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/data_search_path.h"

namespace wayfarlex::data {

// One option of a command: what the parser, the usage line, --help, the completion test and the
// man page test read. Adding an option is one of these rows in its command's entry.
struct OptionEntry {
  char shortName = 0;          // 'o' for -o, 0 for none
  std::string_view longName;   // "output" for --output
  std::string_view valueName;  // "FILE" for --output=FILE; empty for a flag
  std::string_view help;       // after the option in --help, wrapped to fit
  bool required = false;       // the command needs it (build's -o)
  bool repeatable = false;     // may be given more than once (find's --subject)
  // The values it takes, any case, for completion and the messages; empty for free text.
  std::vector<std::string> choices;
};

// What a command's exit status means.
enum class ExitRule {
  kDone,       // 0 done, 1 failed, 2 bad usage
  kSelection,  // as grep's: 0 selected, 1 none selected, 2 any fault or bad usage
};

// The status of a fault the command could not tell itself (an exception, an unwritable
// standard output), and whether a status is one.
int failureStatusFor(ExitRule rule);
bool isFailure(ExitRule rule, int status);

// What the parser made of a command's words.
class CommandWords {
 public:
  std::vector<std::string> operands;

  bool has(std::string_view longName) const { return values_.contains(std::string(longName)); }
  // The value given, for an option given at most once.
  std::optional<std::string> value(std::string_view longName) const;
  // Every value given, in order.
  std::vector<std::string> values(std::string_view longName) const;
  void add(std::string_view longName, std::string value) {
    values_[std::string(longName)].push_back(std::move(value));
  }

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

// What a command runs with: its words, standard output for what it writes out, and the stream
// for messages (held under --quiet, and shown only when the command fails).
struct CommandRun {
  const CommandWords& words;
  std::ostream& out;
  std::ostream& messages;
  bool quiet = false;
  const EnvironmentLookup& environment;
};

// One command of roamr-data: its operands, its options with their help, its exit rule and what
// it runs. Usage, --help, roamr-data --help, and the tests of the completion and the man page
// all come from these.
struct CommandEntry {
  std::string_view name;
  std::string_view operands;     // for the usage line: "LISTINGS.csv", "FILE...", "[ROAMR.RL]"
  std::string_view summary;      // one line for roamr-data --help
  std::string_view description;  // paragraphs, one a line, wrapped to fit by --help
  size_t fewestOperands = 0;
  size_t mostOperands = 0;
  std::string_view missingOperand;   // "a file", "a count"
  std::vector<OptionEntry> options;  // -h/--help and -q/--quiet come with every command
  ExitRule exitRule = ExitRule::kDone;
  std::function<int(const CommandRun&)> run;
};

inline constexpr size_t kAnyOperands = static_cast<size_t>(-1);

// The options every command takes, after its own.
std::span<const OptionEntry> commonOptions();

}  // namespace wayfarlex::data
