/*
 * Linear lookups over the range table, plus the rule that at most one subject list says "all
 * subjects"; no match gives empty text or nullopt.
 */
#include "query/criteria_rules.h"

namespace wayfarlex {

std::string_view rangeText(Range range) {
  for (const RangeChoice& choice : kRangeChoices) {
    if (choice.code == range) return choice.text;
  }
  return {};
}

std::optional<Range> rangeOfMiles(std::string_view miles) {
  for (const RangeChoice& choice : kRangeChoices) {
    if (choice.miles == miles) return choice.code;
  }
  return std::nullopt;
}

std::optional<size_t> keepOneAllSubjects(std::array<std::string, 3>& subjects) {
  for (size_t k = 0; k < subjects.size(); ++k) {
    if (subjects[k] != kAllSubjects) continue;
    // {"x", "all subjects", "all subjects"} becomes {"not used", "all subjects", "not used"} and
    // returns 1.
    for (size_t other = 0; other < subjects.size(); ++other) {
      if (other != k) subjects[other] = kNotUsed;
    }
    return k;
  }
  return std::nullopt;
}

}  // namespace wayfarlex
