/*
 * Checks the fixed table of places row by row: country rows, state rows and the city rows that
 * follow their state. kBlocks is a second description of the layout, and the tests compare the
 * table with it, so adding or moving a row means changing the index numbers here too. The
 * remaining tests look at spot values, at order, and at whether kind, state code and
 * stateCodeFor() agree with a row's text.
 */
#include "listing/geography_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex {
namespace {

// at() makes a wrong index throw instead of reading past the table; a negative one becomes a huge
// size_t and throws too.
const GeographyRow& row(int index) { return geographyTable().at(static_cast<size_t>(index)); }

// The suffix has to end the text, so a state text with a trailing space does not count as one.
bool looksLikeStateRow(std::string_view text) { return text.ends_with(" (state)"); }
bool looksLikeCountryRow(std::string_view text) {
  return text == "all of U.S.A." || text == "U.S.A. (all)";
}

TEST(GeographyTable, SpotRowsHaveTheirTextsAndCentres) {
  struct Spot {
    int index;
    std::string_view text;
    float latitude;
    // West longitudes are written as positive numbers, such as 118.24 for Los Angeles.
    float longitude;
  };
  const Spot spots[] = {
      {0, "all of U.S.A.", 0.0F, 0.0F},
      {1, "AK ALASKA (state)", 0.0F, 0.0F},
      {2, "AK-Anchorage", 61.00F, 150.00F},
      {91, "DC D.C. (state)", 0.0F, 0.0F},
      {92, "DC-Washington", 38.90F, 77.04F},
      {43, "CA-Los Angeles", 34.05F, 118.24F},
      {63, "CA-Santa Catalina Is.", 33.34F, 118.33F},
      {310, "U.S.A. (all)", 0.0F, 0.0F},
      {342, "WY-Yellowstone", 44.57F, 110.52F},
  };
  // An ASSERT, since the spots reach index 342 and at() would throw on a shorter table.
  ASSERT_EQ(geographyTable().size(), 343U);
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.index);
    EXPECT_EQ(row(spot.index).text, spot.text);
    // The centres are the single-precision values of the two-decimal figures, exactly.
    EXPECT_EQ(row(spot.index).latitude, spot.latitude);
    EXPECT_EQ(row(spot.index).longitude, spot.longitude);
  }
}

// Each state's row: where its block starts, and how many cities follow it.
struct Block {
  // first + cities + 1 is the row after the block: AK gives 1 + 6 + 1 = 8, where AL begins. TX
  // gives 284 + 25 + 1 = 310, a country row, so UT starts at 311.
  int first;
  std::string_view text;
  int cities;
};

constexpr Block kBlocks[] = {
    {1, "AK ALASKA (state)", 6},           {8, "AL ALABAMA (state)", 5},
    {14, "AR ARKANSAS (state)", 4},        {19, "AZ ARIZONA (state)", 6},
    {26, "CA CALIFORNIA (state)", 46},     {73, "CO COLORADO (state)", 12},
    {86, "CT CONNECTICUT (state)", 4},     {91, "DC D.C. (state)", 1},
    {93, "DE DELAWARE (state)", 1},        {95, "FL FLORIDA (state)", 15},
    {111, "GA GEORGIA (state)", 3},        {115, "HI HAWAII (state)", 5},
    {121, "IA IOWA (state)", 7},           {129, "ID IDAHO (state)", 1},
    {131, "IL ILLINOIS (state)", 10},      {142, "IN INDIANA (state)", 2},
    {145, "KS KANSAS (state)", 3},         {149, "KY KENTUCKY (state)", 2},
    {152, "LA LOUISIANA (state)", 4},      {157, "MA MASSACHUSETTS (state)", 4},
    {162, "MD MARYLAND (state)", 3},       {166, "ME MAINE (state)", 1},
    {168, "MI MICHIGAN (state)", 15},      {184, "MN MINNESOTA (state)", 4},
    {189, "MO MISSOURI (state)", 3},       {193, "MS MISSISSIPPI (state)", 3},
    {197, "MT MONTANA (state)", 4},        {202, "NC NORTH CAROLINA (state)", 4},
    {207, "ND NORTH DAKOTA (state)", 1},   {209, "NE NEBRASKA (state)", 2},
    {212, "NH NEW HAMPSHIRE (state)", 1},  {214, "NJ NEW JERSEY (state)", 2},
    {217, "NM NEW MEXICO (state)", 5},     {223, "NV NEVADA (state)", 3},
    {227, "NY NEW YORK (state)", 8},       {236, "OH OHIO (state)", 8},
    {245, "OK OKLAHOMA (state)", 2},       {248, "OR OREGON (state)", 8},
    {257, "PA PENNSYLVANIA (state)", 7},   {265, "RI RHODE ISLAND (state)", 2},
    {268, "SC SOUTH CAROLINA (state)", 3}, {272, "SD SOUTH DAKOTA (state)", 4},
    {277, "TN TENNESSEE (state)", 6},      {284, "TX TEXAS (state)", 25},
    {311, "UT UTAH (state)", 3},           {315, "VA VIRGINIA (state)", 8},
    {324, "VT VERMONT (state)", 1},        {326, "WA WASHINGTON (state)", 7},
    {334, "WI WISCONSIN (state)", 2},      {337, "WV WEST VIRGINIA (state)", 2},
    {340, "WY WYOMING (state)", 2},
};

TEST(GeographyTable, EveryStateBlockStartsWhereListedAndHoldsItsCities) {
  for (const Block& block : kBlocks) {
    SCOPED_TRACE(block.text);
    EXPECT_EQ(row(block.first).text, block.text);
    std::string prefix = std::string(block.text.substr(0, 2)) + "-";
    for (int i = 1; i <= block.cities; ++i) {
      std::string_view city = row(block.first + i).text;
      EXPECT_TRUE(city.starts_with(prefix)) << city;
      // Zero stands for no centre, as in the state and country rows, so a city needs both figures.
      EXPECT_NE(row(block.first + i).latitude, 0.0F) << city;
      EXPECT_NE(row(block.first + i).longitude, 0.0F) << city;
    }
    // The block ends where the next state or country row begins.
    int next = block.first + block.cities + 1;
    // WY ends the table: 340 + 2 + 1 = 343 is the row count, and there is no next row to look at.
    if (next < kGeographyRowCount) {
      std::string_view after = row(next).text;
      EXPECT_TRUE(looksLikeStateRow(after) || looksLikeCountryRow(after)) << after;
    }
  }
}

TEST(GeographyTable, StatesAndCountryRowsComeInCodeOrderWithNoCentre) {
  std::vector<std::string_view> stateRows;
  std::vector<int> countryRows;
  for (int i = 0; i < kGeographyRowCount; ++i) {
    std::string_view text = row(i).text;
    EXPECT_LE(text.size(), 25U) << text;
    if (looksLikeStateRow(text) || looksLikeCountryRow(text)) {
      EXPECT_EQ(row(i).latitude, 0.0F) << text;
      EXPECT_EQ(row(i).longitude, 0.0F) << text;
    }
    if (looksLikeStateRow(text)) stateRows.push_back(text);
    if (looksLikeCountryRow(text)) countryRows.push_back(i);
  }
  ASSERT_EQ(stateRows.size(), std::size(kBlocks));
  for (size_t i = 1; i < stateRows.size(); ++i) {
    // Codes set the order, not names: AK ALASKA comes before AL ALABAMA. The strict comparison
    // also rules out a repeated code.
    EXPECT_LT(stateRows[i - 1].substr(0, 2), stateRows[i].substr(0, 2)) << stateRows[i];
  }
  // By its text U.S.A. (all) falls between the TX and UT rows, because a full stop sorts before a
  // T.
  EXPECT_EQ(countryRows, (std::vector<int>{0, 310}));
  EXPECT_EQ(row(309).text, "TX-Wichita Falls");
}

TEST(GeographyTable, CitiesOfABlockAreInAlphabeticalOrder) {
  for (const Block& block : kBlocks) {
    // Starts at 2 to compare each city with the one before it, so a block with one city has
    // nothing to check; equal texts fail.
    for (int i = 2; i <= block.cities; ++i) {
      EXPECT_LT(row(block.first + i - 1).text, row(block.first + i).text);
    }
  }
}

TEST(GeographyTable, ThePlaceNamedInTwoStatesHasTwoCentres) {
  // Row 40 is the 14th city of the CA block, which starts at 26; row 224 is the first after NV at
  // 223.
  EXPECT_EQ(row(40).text, "CA-Lake Tahoe");
  EXPECT_EQ(row(40).latitude, 39.00F);
  EXPECT_EQ(row(40).longitude, 120.10F);
  EXPECT_EQ(row(224).text, "NV-Lake Tahoe");
  EXPECT_EQ(row(224).latitude, 39.07F);
  EXPECT_EQ(row(224).longitude, 120.00F);
}

// Each row's kind and state code are those its text tells, and the lookup by choice agrees.
TEST(GeographyTable, EachRowKnowsItsKindAndStateCode) {
  int states = 0;
  for (const GeographyRow& r : geographyTable()) {
    if (looksLikeCountryRow(r.text)) {
      EXPECT_EQ(r.kind, GeographyKind::kCountry) << r.text;
    } else if (looksLikeStateRow(r.text)) {
      ++states;
      EXPECT_EQ(r.kind, GeographyKind::kState) << r.text;
      EXPECT_EQ(r.stateCode, r.text.substr(0, 2));
      EXPECT_EQ(stateCodeFor(r.text), r.stateCode);
    } else {
      EXPECT_EQ(r.kind, GeographyKind::kCity) << r.text;
      EXPECT_EQ(stateCodeFor(r.text), "xx") << r.text;
    }
  }
  // The 50 states and D.C.
  EXPECT_EQ(states, 51);
  // The lookup needs the exact text: one trailing space is enough to get xx.
  EXPECT_EQ(stateCodeFor("CA CALIFORNIA (state) "), "xx");
}

}  // namespace
}  // namespace wayfarlex
