#pragma once

#include <string>

#include "listing/geography_table.h"

namespace wayfarlex {

// The range round a city: 10, 50 or 100 miles ("LOW", "MEDIUM" and "HIGH" of old).
enum class Range { kNone, kLow, kMedium, kHigh };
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
};

}  // namespace wayfarlex
