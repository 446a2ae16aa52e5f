/*
 * Checks subjects against a fixed list and state codes against a set drawn from the geography
 * table, both by exact, case-sensitive match.
 */
#include "roamr-data/vocabulary.h"

#include <algorithm>
#include <set>
#include <string>

#include "selection/geography_table.h"

namespace wayfarlex::data {

const std::array<std::string_view, 17>& subjectNames() {
  // The count must equal the number of names: a larger one would leave empty entries at the end,
  // and isSubjectName would then accept an empty text.
  static constexpr std::array<std::string_view, 17> kNames = {
      "AMUSEMENT PARK", "AQUARIUM", "ART",     "ASTRONOMY",       "AUTOMOBILES", "AVIATION",
      "BOTANIC GARDEN", "CAVE",     "HISTORY", "MARITIME",        "MUSEUM",      "NATURE",
      "PARK",           "RAILROAD", "SCIENCE", "WILDLIFE REFUGE", "ZOO"};
  return kNames;
}

bool isSubjectName(std::string_view text) {
  const auto& names = subjectNames();
  return std::find(names.begin(), names.end(), text) != names.end();
}

bool isStateCode(std::string_view text) {
  // State rows read "CA CALIFORNIA (state)".
  static const std::set<std::string, std::less<>> kCodes = [] {
    // Filled once, on the first call; later calls only search it.
    std::set<std::string, std::less<>> codes;
    for (const GeographyRow& row : geographyTable()) {
      // The blank at index 2 ensures that the code is exactly the two characters before it, "CA"
      // in the example.
      if (row.text.ends_with("(state)") && row.text.size() > 3 && row.text[2] == ' ') {
        codes.emplace(row.text.substr(0, 2));
      }
    }
    return codes;
  }();
  // The transparent std::less<> lets a string_view be looked up without building a std::string.
  return kCodes.find(text) != kCodes.end();
}

}  // namespace wayfarlex::data
