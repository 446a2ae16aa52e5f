#include <gtest/gtest.h>

#include <string>

#include "fixtures/search_run.h"
#include "output/howview.h"
#include "output/nomatch.h"

namespace wayfarlex::testing {
namespace {

// Howview's client area starts one cell in from the screen's corner; its text stands left of
// the buttons, which start at column 59.
std::string clientRow(Scenario& s, int row) { return s.text(1 + row, 1, 58); }

std::string padded(std::string text) {
  text.resize(58, ' ');
  return text;
}

TEST(ViewChoiceAfterANameSearch, ShowsTheNameAsTypedAndNoGeographyOrSubjects) {
  std::vector<FixtureListing> listings = numberedListings(12);
  listings[4].name = "SAN  DIEGO ZOO";
  listings[9].name = "OLD SAN  DIEGO MUSEE";
  SearchRun run(listings);
  // An earlier geography search's choices are still in the shared state.
  run.s.state().GeoChoice = "CA-Los Angeles";
  run.s.state().Subject1 = "MUSEUM";
  run.startName("SAN  DIEGO");
  Scenario& s = run.s;
  ASSERT_NE(s.app().find<Howview>(), nullptr);
  EXPECT_EQ(clientRow(s, 5), padded("     HOW DO YOU WANT TO VIEW THE POINTS OF INTEREST?"));
  for (int row : {6, 7, 9, 10, 11, 12}) EXPECT_EQ(clientRow(s, row), padded("")) << row;
  // NameShown, not the stored form SearchName holds now.
  EXPECT_EQ(clientRow(s, 8), padded("     Name: SAN  DIEGO"));
  EXPECT_EQ(clientRow(s, 13), padded("       Matched points:  2 "));
  EXPECT_EQ(s.fg(9, 10), 15);
  EXPECT_EQ(s.bg(9, 10), 1);
}

TEST(ViewChoiceAfterANameSearch, NoMatchShowsTheSameNoMatchText) {
  SearchRun run(numberedListings(10));
  run.startName("NOWHERE");
  ASSERT_NE(run.s.app().find<Nomatch>(), nullptr);
  EXPECT_TRUE(run.s.shows("   NO PLACES MATCH YOUR CRITERIA."));
  EXPECT_TRUE(run.s.shows("   Usually, this is because the combination of geography and subjects"));
}

}  // namespace
}  // namespace wayfarlex::testing
