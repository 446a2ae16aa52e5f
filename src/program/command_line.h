#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex {

enum class CommandAction { kRun, kHelp, kVersion, kUsageError };

// roamr's command line, read with getopt_long: `--sound bell` and `--sound=bell` alike.
struct CommandLine {
  CommandAction action = CommandAction::kRun;
  std::optional<std::string> sound;
  std::optional<std::string> printer;
  std::optional<std::string> data;
  std::string error;  // what was wrong, for kUsageError
};

CommandLine parseCommandLine(int argc, char* const* argv);

std::string_view usageText();
std::string helpText();
std::string versionText();

}  // namespace wayfarlex
