#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing/geography_table.h"

namespace wayfarlex {

// The range round a city: 10, 50 or 100 miles ("LOW", "MEDIUM" and "HIGH" of old).
enum class Range { kNone, kLow, kMedium, kHigh };
// Which search selected the listings in MatchList ("GEOGRAPHY" or "NAME" of old).
enum class SearchKind { kNone, kGeography, kName };

// The block of program-wide variables through which the forms and the code modules hand each
// other everything. Counters and listing numbers are 32-bit: a data file may hold any number of
// listings.
struct SharedState {
  // The match marks: entry i belongs to listing i (entry 0 is never used).
  static constexpr int16_t kSelected = 9;
  static constexpr int16_t kNotSelected = 0;
  // The title form allocates room for listings 1 to 5000; a search grows the table as it reads
  // further listings.
  static constexpr int32_t kInitialMatchListSize = 5001;
  static constexpr int32_t kNoFirstMatch = 9999;

  // Criteria.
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

  // Results.
  std::vector<int16_t> MatchList;
  int32_t MatchCount = 0;
  int32_t FirstMatch = 0;
  int32_t LastMatch = 0;

  // Reading state.
  int32_t RecNum = 0;
  int32_t MatchNumber = 0;
  int32_t BlockSize = 0;
  int32_t BlockCount = 0;
  int32_t ScrambleOffset = 0;
  std::string FieldText;

  std::string ErrorLocation;

  // Makes room for listing numbers up to `lastListing`; existing marks are kept.
  void ensureMatchListCovers(int32_t lastListing) {
    if (lastListing >= static_cast<int32_t>(MatchList.size())) {
      MatchList.resize(static_cast<size_t>(lastListing) + 1, kNotSelected);
    }
  }
  // Marks listing `recNum` as a scan reaches it. The table grows with the listings read, not
  // with the size of the file, so a huge file costs nothing before it is read.
  void markListing(int32_t recNum, int16_t mark) {
    if (static_cast<size_t>(recNum) >= MatchList.size()) ensureMatchListCovers(recNum);
    MatchList[static_cast<size_t>(recNum)] = mark;
  }
};

}  // namespace wayfarlex
