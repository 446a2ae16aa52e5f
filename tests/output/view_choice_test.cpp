/*
 * Runs a search over eleven listings and checks the form that comes up: Howview when something
 * matches, Nomatch when nothing does. Each test starts its own SearchRun, then reads the result
 * back from screen cells, shared state or the application's forms, some after sending keys. The
 * key tests tell a form that is still loaded but hidden or covered from one that is gone, since
 * find returns null only for the latter.
 */
#include <gtest/gtest.h>

#include "fixtures/search_run.h"
#include "output/howview.h"
#include "output/nomatch.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

FixtureListing museumAt(std::string lat, std::string lon, std::string state = "CA") {
  FixtureListing listing = listingAt(std::move(lat), std::move(lon));
  listing.state = std::move(state);
  return listing;
}

// Eleven museums, seven of them in Los Angeles.
std::vector<FixtureListing> losAngelesFixture() {
  // The seven share one point, so a Los Angeles range takes them all or none; the four in Nebraska
  // lie far outside 10 miles, which makes the expected count 7 of 11.
  std::vector<FixtureListing> listings(7, museumAt("34.06", "118.25"));
  for (int i = 0; i < 4; ++i) listings.push_back(museumAt("40.0", "100.0", "NE"));
  return listings;
}

// Howview's client area starts one cell in from the screen's corner.
std::string clientRow(Scenario& s, int row) { return s.text(1 + row, 1, 78); }

std::string padded(std::string text) {
  // Resizing also cuts text longer than 78, so an overlong expectation would lose its tail.
  text.resize(78, ' ');
  return text;
}

TEST(ViewChoice, RepeatsTheCityCriteriaAndTheMatchCount) {
  SearchRun run(losAngelesFixture());
  run.start(kLosAngelesMuseums);
  // An assertion that stops the test, because the focus checks below dereference this pointer.
  ASSERT_NE(run.s.app().find<Howview>(), nullptr);
  Scenario& s = run.s;
  EXPECT_EQ(s.text(0, 0, 80).find("SCREEN or PRINT") != std::string::npos, true);
  EXPECT_EQ(clientRow(s, 5).substr(0, 56),
            "     HOW DO YOU WANT TO VIEW THE POINTS OF INTEREST?    ");
  EXPECT_EQ(clientRow(s, 8).substr(0, 58),
            padded("     Search geography: CA-Los Angeles  10 miles  16 km").substr(0, 58));
  EXPECT_EQ(clientRow(s, 9).substr(0, 40), padded("      Search subjects: MUSEUM").substr(0, 40));
  // The 23 blanks are the width of "      Search subjects: ", so an unused subject lines up under
  // MUSEUM.
  EXPECT_EQ(clientRow(s, 10).substr(0, 40),
            padded(std::string(23, ' ') + "not used").substr(0, 40));
  EXPECT_EQ(clientRow(s, 11).substr(0, 40),
            padded(std::string(23, ' ') + "not used").substr(0, 40));
  EXPECT_EQ(clientRow(s, 13).substr(0, 40), padded("       Matched points:  7 ").substr(0, 40));
  // Screen row 14 is client row 13, the match count, and column 10 falls inside its text.
  EXPECT_EQ(s.fg(14, 10), 15);
  EXPECT_EQ(s.bg(14, 10), 1);
  // The four buttons down the right, Screen first in the tab order.
  for (int top : {4, 8, 12, 16}) EXPECT_EQ(s.bg(1 + top + 1, 1 + 60), 7) << top;
  EXPECT_NE(s.text(6, 60, 12).find("Screen"), std::string::npos);
  EXPECT_NE(s.text(18, 60, 12).find("Xit"), std::string::npos);
  EXPECT_EQ(s.app().find<Howview>()->focused(), &s.app().find<Howview>()->cmdSCREEN);
  s.press(keys::kTab);
  EXPECT_EQ(s.app().find<Howview>()->focused(), &s.app().find<Howview>()->cmdPRINTER);
}

TEST(ViewChoice, AStateOrCountrySearchShowsItsRangeAsBlanks) {
  SearchRun run(losAngelesFixture());
  run.start({"CA CALIFORNIA (state)", 0, 0, Range::kLow, "", "MUSEUM"});
  EXPECT_EQ(clientRow(run.s, 8).substr(0, 58),
            padded("     Search geography: CA CALIFORNIA (state)  ").substr(0, 58));
  // An empty range is held as 17 blanks, as long as "100 miles  161 km".
  EXPECT_EQ(run.s.state().RangeText, std::string(17, ' '));
}

TEST(ViewChoice, ButtonsLeadOnAndEscDoesNothing) {
  SearchRun run(losAngelesFixture());
  run.start(kLosAngelesMuseums);
  Scenario& s = run.s;
  s.press(keys::kEsc);
  EXPECT_EQ(s.app().runtime.activeForm(), s.app().find<Howview>());
  // Moves the focus off Screen first; otherwise the later check for cmdSCREEN would pass without
  // any reset.
  s.press(keys::kTab);
  s.alt('n');  // New search: Howview is only hidden, and Screen has the focus again
  Howview* howview = s.app().find<Howview>();
  ASSERT_NE(howview, nullptr);
  EXPECT_FALSE(howview->visible());
  EXPECT_EQ(howview->focused(), &howview->cmdSCREEN);
  EXPECT_EQ(s.app().runtime.activeForm(), s.app().find<Options>());
  s.alt('x');
  EXPECT_EQ(s.exitStatus(), 0);
}

TEST(ViewChoice, PrinterUnloadsTheViewChoiceAndComesBackToTheMenu) {
  SearchRun run(losAngelesFixture());
  run.start(kLosAngelesMuseums);
  run.s.alt('p');
  // Unlike New search, which leaves Howview loaded and invisible, this path removes it.
  EXPECT_EQ(run.s.app().find<Howview>(), nullptr);
  EXPECT_EQ(run.s.app().runtime.activeForm(), run.s.app().find<Options>());
}

TEST(NoMatch, NewSearchShowsTheMenuOverIt) {
  SearchRun run(losAngelesFixture());
  // Latitude 68 is far more than 100 miles from both fixture points, at 34.06 and 40.0.
  run.start({"AK-Kotzebue", 68.0F, 162.0F, Range::kHigh, "100 miles  161 km", "AQUARIUM"});
  Scenario& s = run.s;
  ASSERT_NE(s.app().find<Nomatch>(), nullptr);
  EXPECT_NE(s.text(2, 3, 73).find("NO MATCH"), std::string::npos);
  EXPECT_EQ(s.bg(5, 10), 14);
  EXPECT_EQ(s.fg(5, 10), 0);
  EXPECT_NE(s.text(15, 23, 12).find("New search"), std::string::npos);
  s.press(keys::kEsc);
  EXPECT_EQ(s.app().runtime.activeForm(), s.app().find<Nomatch>());
  s.press(keys::kEnter);
  // Nomatch stays loaded beneath the menu, so only the active form changes.
  EXPECT_NE(s.app().find<Nomatch>(), nullptr);
  EXPECT_EQ(s.app().runtime.activeForm(), s.app().find<Options>());
}

}  // namespace
}  // namespace wayfarlex::testing
