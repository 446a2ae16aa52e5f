#pragma once

#include <array>
#include <string_view>

namespace wayfarlex {

// One entry of the compiled-in geography table: the whole country, a state, or a city with its
// centre (degrees, latitude north positive, longitude west positive).
struct GeographyRow {
  std::string_view text;
  float latitude;
  float longitude;
};

inline constexpr int kGeographyRowCount = 343;

// The 343 rows in list order: "all of U.S.A.", then each state's row followed by its cities,
// with "U.S.A. (all)" between the Texas cities and Utah.
const std::array<GeographyRow, kGeographyRowCount>& geographyTable();

// A state row reads "CA CALIFORNIA (state)": its code, a blank, the name and "(state)".
inline bool isStateRow(std::string_view text) { return text.ends_with("(state)"); }

}  // namespace wayfarlex
