#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "query/search_box.h"

namespace wayfarlex {

// The two entries the subject lists hold besides the subjects themselves.
inline constexpr std::string_view kAllSubjects = "all subjects";
inline constexpr std::string_view kNotUsed = "not used";

// A range round a city: its code, the miles as the data tool takes them, and the range text the
// searches, the view choice and the report repeat.
struct RangeChoice {
  Range code;
  std::string_view miles;
  std::string_view text;
};

inline constexpr std::array<RangeChoice, 3> kRangeChoices = {{
    {Range::kLow, "10", "10 miles  16 km"},
    {Range::kMedium, "50", "50 miles  81 km"},
    {Range::kHigh, "100", "100 miles  161 km"},
}};

// The range text of a code; empty for kNone.
std::string_view rangeText(Range range);
// The range of "10", "50" or "100"; nullopt for any other word.
std::optional<Range> rangeOfMiles(std::string_view miles);

// Only one subject list may say "all subjects": the first of them from the left keeps it and
// the others are then "not used". Returns the list that keeps it, nullopt when none says it.
std::optional<size_t> keepOneAllSubjects(std::array<std::string, 3>& subjects);

}  // namespace wayfarlex
