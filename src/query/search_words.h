#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "query/criteria.h"

namespace wayfarlex {

// A geography search in words: its entry, its range text (blanks for a state or the country)
// and the three subject lists as chosen.
struct GeographyWords {
  std::string entry;
  std::string range;
  std::array<std::string, 3> subjects;
  // The subjects that take part, in list order: every list but those left "not used".
  std::vector<std::string> subjectsUsed;
  // The whole country with all subjects: every listing of the file.
  bool everything = false;
};

// What a search asked for, in words, as the view choice, the progress screen of the report and
// the report repeat it. A search is by name or by geography: exactly one of the two is set.
struct SearchWords {
  // What selected the listings, after "Selected with: ": "Name: " and the name as it was
  // typed, or the geography entry, a blank and its range text.
  std::string selectedWith;
  std::optional<std::string> name;
  std::optional<GeographyWords> geography;
};

// Any search but one by name is told as a geography search, as it is run.
SearchWords describeSearch(const Criteria& criteria);

}  // namespace wayfarlex
