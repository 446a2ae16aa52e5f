#pragma once

#include <array>
#include <string_view>

namespace wayfarlex {

// What a geography choice stands for.
enum class GeographyKind { kCountry, kState, kCity };

// How a row's text tells its kind: the two whole-country rows, the state rows that read
// "CA CALIFORNIA (state)", and every other text a city.
constexpr GeographyKind classifyGeography(std::string_view text) {
  if (text == "all of U.S.A." || text == "U.S.A. (all)") return GeographyKind::kCountry;
  if (text.ends_with("(state)")) return GeographyKind::kState;
  return GeographyKind::kCity;
}

// One entry of the compiled-in geography table: the whole country, a state, or a city with its
// centre (degrees, latitude north positive, longitude west positive). The kind and, for a state
// row, its two-letter code are worked out once, when the table is built.
struct GeographyRow {
  constexpr GeographyRow(std::string_view rowText, float lat, float lon)
      : text(rowText),
        latitude(lat),
        longitude(lon),
        kind(classifyGeography(rowText)),
        stateCode(kind == GeographyKind::kState ? rowText.substr(0, 2) : std::string_view{}) {}

  std::string_view text;
  float latitude;
  float longitude;
  GeographyKind kind;
  std::string_view stateCode;  // empty unless a state row
};

inline constexpr int kGeographyRowCount = 343;

// The 343 rows in list order: "all of U.S.A.", then each state's row followed by its cities,
// with "U.S.A. (all)" between the Texas cities and Utah.
const std::array<GeographyRow, kGeographyRowCount>& geographyTable();

inline bool isStateRow(std::string_view text) {
  return classifyGeography(text) == GeographyKind::kState;
}

// The two-letter code of a state entry ("CA CALIFORNIA (state)" gives "CA"), or "xx" for any
// text that is not one of the 51 state entries.
std::string_view stateCodeFor(std::string_view geoChoice);

}  // namespace wayfarlex
