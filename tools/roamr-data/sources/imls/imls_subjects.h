#pragma once

#include <string_view>
#include <vector>

namespace wayfarlex::data {

// The subjects of an institution: those of its discipline code (ART, BOT, CMU, GMU, HSC, HST,
// NAT, SCI, ZAW), then those that clear whole words of its name (in capitals) add, three at
// most. Empty for an unknown discipline.
std::vector<std::string_view> imlsSubjects(std::string_view discipline, std::string_view name);

}  // namespace wayfarlex::data
