/*
 * Turns search criteria into the words shown to the user; a name search returns early, and
 * otherwise the geography part is built from the entry, range and subject lists.
 */
#include "query/search_words.h"

#include <string_view>

#include "query/criteria_rules.h"

namespace wayfarlex {
namespace {

// The two words are known with trailing blanks too, as the report has always compared them.
std::string_view withoutTrailingBlanks(std::string_view text) {
  // For empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

GeographyWords geographyWords(const Criteria& criteria) {
  GeographyWords words{criteria.GeoChoice,
                       criteria.RangeText,
                       {criteria.Subject1, criteria.Subject2, criteria.Subject3},
                       {},
                       false};
  bool allSubjects = false;
  for (const std::string& subject : words.subjects) {
    allSubjects = allSubjects || withoutTrailingBlanks(subject) == kAllSubjects;
    // Blanks are dropped only for the comparison; the subject is kept as chosen, trailing blanks
    // included.
    if (withoutTrailingBlanks(subject) != kNotUsed) words.subjectsUsed.push_back(subject);
  }
  // One list set to all subjects is enough, whatever the other two hold.
  words.everything = allSubjects && criteria.GeoKind == GeographyKind::kCountry;
  return words;
}

}  // namespace

SearchWords describeSearch(const Criteria& criteria) {
  SearchWords words;
  switch (criteria.SearchType) {
    case SearchKind::kName:
      words.selectedWith = "Name: " + criteria.NameShown;
      words.name = criteria.NameShown;
      return words;
    case SearchKind::kGeography:
    case SearchKind::kNone:
      break;
  }
  words.selectedWith = criteria.GeoChoice + " " + criteria.RangeText;
  words.geography = geographyWords(criteria);
  return words;
}

}  // namespace wayfarlex
