#pragma once

#include <array>
#include <string_view>

namespace wayfarlex {

// The 17 subject names a listing carries, in the order the subject lists show them (after
// "all subjects" and "not used"). The data tool accepts no others.
inline constexpr std::array<std::string_view, 17> kSubjectNames = {
    "AMUSEMENT PARK", "AQUARIUM", "ART",     "ASTRONOMY",       "AUTOMOBILES", "AVIATION",
    "BOTANIC GARDEN", "CAVE",     "HISTORY", "MARITIME",        "MUSEUM",      "NATURE",
    "PARK",           "RAILROAD", "SCIENCE", "WILDLIFE REFUGE", "ZOO"};

}  // namespace wayfarlex
