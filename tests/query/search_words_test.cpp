/*
 * Checks how describeSearch puts a prepared search into words. A geography search fills the
 * geography part and leaves the name empty, and a name search does the reverse, so SearchType
 * decides which of the criteria's fields are told. Both tests build their criteria with
 * geographySearch, and the name test then switches the kind.
 */
#include "query/search_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wayfarlex {
namespace {

Criteria geographySearch(std::string entry, GeographyKind kind, std::string range, std::string s1,
                         std::string s2, std::string s3) {
  Criteria criteria;
  criteria.SearchType = SearchKind::kGeography;
  criteria.GeoChoice = std::move(entry);
  criteria.GeoKind = kind;
  criteria.RangeText = std::move(range);
  criteria.Subject1 = std::move(s1);
  criteria.Subject2 = std::move(s2);
  criteria.Subject3 = std::move(s3);
  // What the name entry left behind last time plays no part.
  criteria.NameShown = "ZOO";
  return criteria;
}

TEST(SearchWords, AGeographySearchIsToldByItsEntryRangeAndSubjects) {
  struct Case {
    Criteria criteria;
    std::string selectedWith;
    std::vector<std::string> used;
    bool everything;
  };
  // The range stays in the wording even when blank: the entry, one joining blank and these 17 give
  // 18 blanks at the end of selectedWith.
  const std::string noRange(17, ' ');
  // The flag for everything needs both the whole country and "all subjects" among the used
  // subjects. The state row has the subject but not the country, the last row the country but only
  // "MUSEUM", and both expect false.
  const Case cases[] = {
      {geographySearch("CA-Los Angeles", GeographyKind::kCity, "10 miles  16 km", "MUSEUM",
                       "not used", "ZOO"),
       "CA-Los Angeles 10 miles  16 km",
       {"MUSEUM", "ZOO"},
       false},
      {geographySearch("CA CALIFORNIA (state)", GeographyKind::kState, noRange, "all subjects",
                       "not used", "not used"),
       "CA CALIFORNIA (state) " + noRange,
       {"all subjects"},
       false},
      {geographySearch("all of U.S.A.", GeographyKind::kCountry, noRange, "CAVE", "all subjects",
                       "not used"),
       "all of U.S.A. " + noRange,
       {"CAVE", "all subjects"},
       true},
      // Trailing blanks do not hide either word; the subject keeps them as chosen.
      {geographySearch("U.S.A. (all)", GeographyKind::kCountry, noRange, "all subjects  ",
                       "not used ", "PARK"),
       "U.S.A. (all) " + noRange,
       {"all subjects  ", "PARK"},
       true},
      {geographySearch("all of U.S.A.", GeographyKind::kCountry, noRange, "MUSEUM", "not used",
                       "not used"),
       "all of U.S.A. " + noRange,
       {"MUSEUM"},
       false},
  };
  for (const Case& c : cases) {
    const SearchWords words = describeSearch(c.criteria);
    EXPECT_EQ(words.selectedWith, c.selectedWith);
    EXPECT_FALSE(words.name.has_value()) << c.selectedWith;
    // The lines below dereference geography, so an empty one has to end the test here.
    ASSERT_TRUE(words.geography.has_value()) << c.selectedWith;
    EXPECT_EQ(words.geography->entry, c.criteria.GeoChoice);
    EXPECT_EQ(words.geography->range, c.criteria.RangeText);
    EXPECT_EQ(words.geography->subjects[0], c.criteria.Subject1);
    EXPECT_EQ(words.geography->subjects[2], c.criteria.Subject3);
    // Unused subjects are dropped and the rest close up in order: in the first row "ZOO" is
    // subjects[2] above but the second entry here.
    EXPECT_EQ(words.geography->subjectsUsed, c.used) << c.selectedWith;
    EXPECT_EQ(words.geography->everything, c.everything) << c.selectedWith;
  }
}

TEST(SearchWords, ANameSearchIsToldByTheNameAsTypedAlone) {
  // These values would set the everything flag in a geography search, so only the change of
  // SearchType below keeps them out of the words.
  Criteria criteria = geographySearch("all of U.S.A.", GeographyKind::kCountry, "", "all subjects",
                                      "not used", "not used");
  criteria.SearchType = SearchKind::kName;
  criteria.NameShown = "HARBOR MUSEUM";
  criteria.SearchName = "stored form";
  const SearchWords words = describeSearch(criteria);
  EXPECT_EQ(words.selectedWith, "Name: HARBOR MUSEUM");
  EXPECT_EQ(words.name, "HARBOR MUSEUM");
  // Whatever the geography form was left at, a name search never prints everything.
  EXPECT_FALSE(words.geography.has_value());
}

}  // namespace
}  // namespace wayfarlex
