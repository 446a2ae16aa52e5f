/*
 * Tells whether a text is a known subject name or state code, by exact match, case included.
 */
#include "roamr-data/base/vocabulary.h"

#include <algorithm>
#include <set>
#include <string>

#include "listing/geography_table.h"
#include "listing/subject_vocabulary.h"

namespace wayfarlex::data {

const std::array<std::string_view, 17>& subjectNames() { return kSubjectNames; }

bool isSubjectName(std::string_view text) {
  const auto& names = subjectNames();
  return std::find(names.begin(), names.end(), text) != names.end();
}

bool isStateCode(std::string_view text) {
  // Built on the first call and kept. std::less<> lets find take a string_view without making a
  // string.
  static const std::set<std::string, std::less<>> kCodes = [] {
    std::set<std::string, std::less<>> codes;
    for (const GeographyRow& row : geographyTable()) {
      // The size is tested before text[2] is read. A state row that starts with "VT " and goes on
      // gives "VT".
      if (isStateRow(row.text) && row.text.size() > 3 && row.text[2] == ' ') {
        codes.emplace(row.text.substr(0, 2));
      }
    }
    return codes;
  }();
  return kCodes.find(text) != kCodes.end();
}

}  // namespace wayfarlex::data
