/*
 * Turns an exit rule into failure statuses, looks up the option values the parser stored, and
 * holds the option rows every command shares.
 */
#include "roamr-data/commands/command_entry.h"

namespace wayfarlex::data {

int failureStatusFor(ExitRule rule) { return rule == ExitRule::kSelection ? 2 : 1; }

bool isFailure(ExitRule rule, int status) {
  return rule == ExitRule::kSelection ? status >= 2 : status != 0;
}

// A flag is stored with an empty string, so a flag that was given yields "" here and not nullopt.
std::optional<std::string> CommandWords::value(std::string_view longName) const {
  const auto found = values_.find(longName);
  if (found == values_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> CommandWords::values(std::string_view longName) const {
  const auto found = values_.find(longName);
  return found == values_.end() ? std::vector<std::string>() : found->second;
}

// The rows are static, so the pointers parseCommandWords takes to them stay valid.
std::span<const OptionEntry> commonOptions() {
  static const std::vector<OptionEntry> kCommon = {
      {'q',
       "quiet",
       "",
       "no output but errors: no progress line, summary or warning",
       false,
       false,
       {}},
      {'h', "help", "", "this help", false, false, {}},
  };
  return kCommon;
}

}  // namespace wayfarlex::data
