#pragma once

#include <optional>
#include <string>

#include "listing/geography_table.h"
#include "query/search_box.h"

namespace wayfarlex {

// Which search selected the listings in MatchList ("GEOGRAPHY" or "NAME" of old).
enum class SearchKind { kNone, kGeography, kName };

// What a search is asked for, as the criteria forms leave it: a geography entry with its range
// and up to three subjects, or a name text. The program's searches and the data tool's find
// read the same fields.
struct Criteria {
  std::string Subject1;
  std::string Subject2;
  std::string Subject3;
  std::string GeoChoice;
  GeographyKind GeoKind = GeographyKind::kCountry;
  float CenterLat = 0;
  float CenterLon = 0;
  Range RangeCode = Range::kNone;
  std::string RangeText;
  std::string SearchName;
  std::string NameShown;
  SearchKind SearchType = SearchKind::kNone;
  // Set for a search round any point rather than a city of the list: the box that takes the
  // place of the city's, the geography then judged as a city's is.
  std::optional<SearchBox> NearBox;
};

}  // namespace wayfarlex
