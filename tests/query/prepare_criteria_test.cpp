/*
 * Checks that preparing a search returns a new Criteria and leaves the caller's one unchanged. The
 * geography cases follow the entry, its kind and its range text through prepareGeographyCriteria.
 * The name case follows a typed text through prepareNameCriteria, which returns the changed
 * criteria together with the NameMatch that holds the stored form.
 */
#include <gtest/gtest.h>

#include <string>

#include "query/criteria.h"
#include "query/geography_match.h"
#include "query/name_match.h"
#include "query/search_box.h"

namespace wayfarlex {
namespace {

TEST(PrepareCriteria, GeographyComesBackPreparedAndTheFormsCriteriaStayAsTheyWere) {
  struct Case {
    std::string geoChoice;
    bool near;
    std::string trimmed;
    GeographyKind kind;
    std::string rangeText;
  };
  // The last two rows share one entry and differ only in the box: without it the kind is kCountry
  // and the range text turns to 17 blanks, with it the kind is kCity and "10 miles  16 km" stays.
  const Case cases[] = {
      {"  CA-Los Angeles  ", false, "CA-Los Angeles", GeographyKind::kCity, "10 miles  16 km"},
      {"CA CALIFORNIA (state) ", false, "CA CALIFORNIA (state)", GeographyKind::kState,
       std::string(17, ' ')},
      {"all of U.S.A.", false, "all of U.S.A.", GeographyKind::kCountry, std::string(17, ' ')},
      // A search round a point is judged as a city's, whatever the entry says.
      {"all of U.S.A.", true, "all of U.S.A.", GeographyKind::kCity, "10 miles  16 km"},
  };
  for (const Case& c : cases) {
    Criteria asked;
    asked.GeoChoice = c.geoChoice;
    asked.RangeCode = Range::kLow;
    asked.RangeText = "10 miles  16 km";
    asked.Subject1 = "MUSEUM";
    if (c.near) asked.NearBox = SearchBox{33, 35, -119, -117};
    const Criteria prepared = prepareGeographyCriteria(asked);
    EXPECT_EQ(prepared.SearchType, SearchKind::kGeography) << c.geoChoice;
    EXPECT_EQ(prepared.GeoChoice, c.trimmed) << c.geoChoice;
    EXPECT_EQ(prepared.GeoKind, c.kind) << c.geoChoice;
    EXPECT_EQ(prepared.RangeText, c.rangeText) << c.geoChoice;
    EXPECT_EQ(prepared.Subject1, "MUSEUM") << c.geoChoice;
    EXPECT_EQ(prepared.NearBox.has_value(), c.near) << c.geoChoice;
    EXPECT_EQ(asked.GeoChoice, c.geoChoice);
    EXPECT_EQ(asked.RangeText, "10 miles  16 km");
    EXPECT_EQ(asked.SearchType, SearchKind::kNone);
    // A Criteria nobody has prepared already holds kCountry, so only the rows that prepare to
    // kCity or kState could show a write to the caller's kind.
    EXPECT_EQ(asked.GeoKind, GeographyKind::kCountry);
  }
}

TEST(PrepareCriteria, NameComesBackInStoredFormWithItsTest) {
  Criteria asked;
  asked.SearchName = "ZOO";
  asked.NameShown = "ZOO";
  const PreparedName prepared = prepareNameCriteria(asked);
  ASSERT_TRUE(prepared.match.stored().has_value());
  EXPECT_EQ(prepared.criteria.SearchName, *prepared.match.stored());
  // Without this, a stored form equal to the typed text would pass the check above.
  EXPECT_NE(prepared.criteria.SearchName, "ZOO");
  EXPECT_EQ(prepared.criteria.NameShown, "ZOO");
  EXPECT_EQ(prepared.criteria.SearchType, SearchKind::kName);
  EXPECT_EQ(asked.SearchName, "ZOO");
  EXPECT_EQ(asked.SearchType, SearchKind::kNone);

  // A text with no stored form stays as typed, and its test matches nothing.
  asked.SearchName = "Z\xFF";
  const PreparedName unstorable = prepareNameCriteria(asked);
  EXPECT_FALSE(unstorable.match.stored().has_value());
  EXPECT_FALSE(unstorable.match.canMatch());
  EXPECT_EQ(unstorable.criteria.SearchName, asked.SearchName);
}

}  // namespace
}  // namespace wayfarlex
