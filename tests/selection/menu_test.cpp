/*
 * Drives the criteria form by keys and mouse clicks, then checks the screen cells, the form's
 * controls and the shared state that a search reads. Each fixture test starts a fresh program on a
 * small data file and walks to the form; helpers then pick rows and options the way a user would.
 * Searching hides the form without unloading it, so tests can read its lists afterwards and return
 * to it with Alt+N, then Alt+G. The last test builds the program on a backend that records frames,
 * because the loading notice is gone by the time the click returns.
 */
#include "selection/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "output/howview.h"
#include "output/nomatch.h"
#include "platform/forms/forms_picture.h"
#include "scenario/scenario_driver.h"
#include "shell/loading.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

// Forms place controls in their client area: one cell in from the form's corner.
constexpr int kClient = 1;

// Zero-based positions in a subject list. pickSubject presses Down this many times from the top,
// so a row inserted above one of these subjects shifts its number.
constexpr int kAllSubjects = 0;
constexpr int kNotUsed = 1;
constexpr int kHistory = 10;
constexpr int kMuseum = 12;
constexpr int kZoo = 18;

// Matched literally against screen rows, so the two blanks after "wait." count.
constexpr std::string_view kLoadingNotice = "Please wait.  Loading geography data.";

// Ten museums in Springfield, Illinois, and one zoo in the middle of Los Angeles.
std::vector<FixtureListing> menuListings() {
  // Listings count from 1 in file order, so the museums are 1 to 10 and the zoo is 11. Tests rely
  // on both numbers: a search for everything finds 11, and the Los Angeles zoo search has 11 as
  // its first match.
  std::vector<FixtureListing> listings = numberedListings(10);
  FixtureListing zoo;
  zoo.subject1 = "ZOO";
  zoo.name = "CITY ZOO";
  zoo.city = "Los Angeles";
  zoo.state = "CA";
  zoo.latitude = "34.05";
  zoo.longitude = "118.24";
  listings.push_back(zoo);
  return listings;
}

// The program on the criteria form, reached from the title form through the search-type menu,
// with a small data file for its searches.
class MenuTest : public ::testing::Test {
 protected:
  // The data file must be in place before the program is pointed at its directory and started. The
  // closing assertion keeps a test body from running, and menu() from dereferencing null, when the
  // walk to the form fails.
  void SetUp() override {
    writeDataFile(dir / "ROAMR.RL", menuListings());
    s.setDataDirectory(dir.path());
    s.start();
    s.press(keys::kEnter);
    s.alt('g');
    ASSERT_NE(s.app().find<Menu>(), nullptr);
  }

  // Valid after a search too, since the form is then hidden but still loaded.
  Menu& menu() { return *s.app().find<Menu>(); }
  std::string focusName() {
    const Control* focus = menu().focused();
    return focus == nullptr ? "" : focus->name();
  }
  // `list` runs from 0 to 2 and is not checked.
  ListBox& subjectList(int list) {
    ListBox* lists[] = {&menu().LstSUBJECTS1, &menu().LstSUBJECTS2, &menu().LstSUBJECTS3};
    return *lists[list];
  }
  std::vector<int> subjectPositions() {
    return {subjectList(0).selectedIndex(), subjectList(1).selectedIndex(),
            subjectList(2).selectedIndex()};
  }

  // A click on the form's background, which hands the focus to the geography list.
  void clickBackground() { s.click(kClient + 12, kClient + 5); }

  // Steps through the geography list with the first letter of `text`, as a user jumps ahead.
  void pickGeography(std::string_view text) {
    // Typed letters go to the focused control, so the geography list must have the focus first.
    // Each letter moves to another row with that initial; the row count bounds the loop, so a
    // misspelt name ends in a failed assertion and not an endless loop. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    clickBackground();
    ASSERT_EQ(focusName(), "LstCITY");
    for (int step = 0; step < kGeographyRowCount && menu().LstCITY.text() != text; ++step) {
      s.type(text.substr(0, 1));
    }
    ASSERT_EQ(menu().LstCITY.text(), text);
  }

  // Clicks the top visible item of subject list `list` (0 to 2), then walks to `position`.
  void pickSubject(int list, int position) {
    // The lists stand 25 columns apart, so the clicks land at columns 5, 30 and 55 of row 17.
    s.click(kClient + 16, kClient + 4 + 25 * list);
    ASSERT_EQ(focusName(), subjectList(list).name());
    // The list may be scrolled, so the clicked item can be at any position; Home gives the Down
    // presses a known start.
    s.press(keys::kHome);
    for (int i = 0; i < position; ++i) s.press(keys::kDown);
    ASSERT_EQ(subjectList(list).selectedIndex(), position);
  }

  // Screen rows of the options inside the range frame.
  static constexpr int kLowRow = kClient + 9;
  static constexpr int kMediumRow = kClient + 10;
  static constexpr int kHighRow = kClient + 11;
  // Column 37, the opening parenthesis of each option: the frame's border is at 35, followed by
  // one blank.
  static constexpr int kOptionCol = kClient + 36;

  // Declared before the scenario so that it is destroyed after it: the directory object outlives
  // the program using it.
  TempDir dir;
  Scenario s;
};

TEST_F(MenuTest, ShowsItsCaptionInstructionsListsAndButtons) {
  EXPECT_EQ(s.text(0, 22, 36), " SELECT WITH GEOGRAPHY AND SUBJECTS ");
  EXPECT_EQ(textRows(s.screen(), 2, 0, 4, 63),
            (Picture{
                "│  INSTRUCTIONS: Mouse or <Tab>  ┌────────────────────────────┐",
                "│  to move from box to box.      │all of U.S.A.              ↑│",
                "│  Use arrow keys to highlight   │AK ALASKA (state)          █│",
                "│  your geography and subjects.  │AK-Anchorage               ░│",
            }));
  EXPECT_EQ(s.text(kClient + 2, kClient + 64, 12), "   Search   ");
  EXPECT_EQ(textRows(s.screen(), 8, 3, 3, 30), (Picture{
                                                   "pick \"all subjects\" then the  ",
                                                   "others will be \"not used\".    ",
                                                   "When ready, click \"Search\".   ",
                                               }));
  EXPECT_EQ(s.text(kClient + 6, kClient + 64, 12), "    eXit    ");
  EXPECT_EQ(s.text(kClient + 10, kClient + 64, 12), "    Name    ");
  EXPECT_EQ(textRows(s.screen(), 15, 4, 3, 71),
            (Picture{
                "     SUBJECT 1                SUBJECT 2                SUBJECT 3       ",
                "┌───────────────────┐    ┌───────────────────┐    ┌───────────────────┐",
                "│all subjects      ↑│    │all subjects      ↑│    │all subjects      ↑│",
            }));
  EXPECT_EQ(s.text(18, 5, 17), "not used         ");

  // Black on light cyan for the subject labels and the lists, bright white on blue for the
  // instructions, white on blue for the form.
  EXPECT_EQ(s.attr(15, 4), makeAttr(0, 11));
  // The label and its list are 21 cells wide, columns 4 to 24. Checking 24 and 25 pins the edge
  // where the form's own colour resumes; columns 30 and 31 do the same for the instructions.
  EXPECT_EQ(s.attr(15, 24), makeAttr(0, 11));
  EXPECT_EQ(s.attr(15, 25), makeAttr(7, 1));
  EXPECT_EQ(s.attr(2, 3), makeAttr(15, 1));
  EXPECT_EQ(s.attr(2, 30), makeAttr(15, 1));
  EXPECT_EQ(s.attr(2, 31), makeAttr(7, 1));
  EXPECT_EQ(s.attr(2, 33), makeAttr(0, 11));
  // The focused geography list shows its choice in the focus colours; an unfocused list shows
  // its choice reversed.
  EXPECT_EQ(s.attr(3, 34), makeAttr(0, 4));
  EXPECT_EQ(s.attr(4, 34), makeAttr(0, 11));
  // List 1 starts on its first item and list 2 on its second, "not used", so the reversed cells
  // are in row 17 for one and row 18 for the other.
  EXPECT_EQ(s.attr(17, 5), makeAttr(11, 0));
  EXPECT_EQ(s.attr(18, 5), makeAttr(0, 11));
  EXPECT_EQ(s.attr(18, 30), makeAttr(11, 0));
  // Buttons are black on white, their access-key letters bright white.
  EXPECT_EQ(s.attr(kClient + 2, kClient + 64), makeAttr(0, 7));
  // The letter's column depends on the caption's padding: S is at offset 3 of its button, X at 5
  // and N at 4.
  EXPECT_EQ(s.attr(kClient + 2, kClient + 67), makeAttr(15, 7));
  EXPECT_EQ(s.attr(kClient + 6, kClient + 69), makeAttr(15, 7));
  EXPECT_EQ(s.attr(kClient + 10, kClient + 68), makeAttr(15, 7));
}

TEST_F(MenuTest, ARangeFrameShowsForACityWithFiftyMilesChosen) {
  // With the whole country chosen there is no range to show.
  EXPECT_FALSE(s.shows("RANGE FROM CITY CENTER"));
  // Two rows down from "all of U.S.A.", past the Alaska state row, is the first city.
  s.press(keys::kDown);
  s.press(keys::kDown);
  EXPECT_EQ(menu().LstCITY.text(), "AK-Anchorage");
  EXPECT_EQ(textRows(s.screen(), kClient + 8, kClient + 34, 5, 26),
            (Picture{
                "┌─RANGE FROM CITY CENTER─┐",
                "│ ( )  10 miles   16 km  │",
                "│ (•)  50 miles   81 km  │",
                "│ ( ) 100 miles  161 km  │",
                "└────────────────────────┘",
            }));
  EXPECT_EQ(attrRows(s.screen(), kClient + 9, kClient + 34, 1, 26),
            (Picture{attrRun(makeAttr(0, 11), 26)}));
  // The frame covers columns 35 to 60, so these two cells, 34 and 61, lie just outside it and must
  // keep the form's blue.
  EXPECT_EQ(s.bg(kClient + 8, kClient + 33), 1);
  EXPECT_EQ(s.bg(kClient + 8, kClient + 60), 1);
}

// Hiding the range empties its text but leaves the chosen option and its code alone, which is how
// a later city gets the 100-mile choice back. The cases alternate between the two kinds of row so
// that each change is seen in both directions.
TEST_F(MenuTest, StatesAndTheWholeCountryHideTheRangeAndCitiesBringItBackAsLeft) {
  pickGeography("AK-Anchorage");
  s.click(kHighRow, kOptionCol + 6);
  EXPECT_EQ(s.state().RangeCode, Range::kHigh);
  struct Case {
    std::string_view geography;
    bool rangeShown;
  };
  const Case cases[] = {
      {"TX TEXAS (state)", false}, {"TX-Austin", true},        {"U.S.A. (all)", false},
      {"UT-Moab", true},           {"DC D.C. (state)", false}, {"DC-Washington", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geography);
    pickGeography(c.geography);
    EXPECT_EQ(s.state().GeoChoice, c.geography);
    EXPECT_EQ(s.shows("RANGE FROM CITY CENTER"), c.rangeShown);
    EXPECT_EQ(s.shows("100 miles  161 km"), c.rangeShown);
    for (const OptionButton* option :
         {&menu().optHIMILES, &menu().optMEDMILES, &menu().optLOWMILES}) {
      // Each option has its own visibility, so hiding the frame alone would not be enough.
      EXPECT_EQ(option->visible(), c.rangeShown) << option->name();
    }
    if (!c.rangeShown) {
      EXPECT_EQ(s.state().RangeText, "");
    }
    // The choice made before stays.
    EXPECT_TRUE(menu().optHIMILES.value());
    EXPECT_EQ(s.state().RangeCode, Range::kHigh);
  }
  // The last case is a city, so the frame is on the screen for this check.
  EXPECT_EQ(textRows(s.screen(), kHighRow, kOptionCol, 1, 3), Picture{"(•)"});
}

TEST_F(MenuTest, EachRangeOptionSetsItsCodeAndSearchItsText) {
  struct Case {
    int row;
    Range code;
    std::string_view text;
  };
  // The 50-mile option is the one chosen at the start, so its click proves something only after
  // another option has been clicked.
  const Case cases[] = {
      {kLowRow, Range::kLow, "10 miles  16 km"},
      {kHighRow, Range::kHigh, "100 miles  161 km"},
      {kMediumRow, Range::kMedium, "50 miles  81 km"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pickGeography("AK-Anchorage");
    s.click(c.row, kOptionCol + 8);
    EXPECT_EQ(s.state().RangeCode, c.code);
    // The click sets the code; the text is checked only once Search has run.
    s.alt('s');
    EXPECT_EQ(s.state().RangeText, c.text);
    // No listing lies within even 100 miles of Anchorage, so every range ends on the no-match
    // form.
    ASSERT_NE(s.app().find<Nomatch>(), nullptr);
    s.alt('n');
    s.alt('g');
  }
}

TEST_F(MenuTest, SearchRightAwayLooksForEverythingEverywhere) {
  s.alt('s');
  const SharedState& state = s.state();
  EXPECT_EQ(state.GeoChoice, "all of U.S.A.");
  EXPECT_EQ(state.Subject1, "all subjects");
  EXPECT_EQ(state.Subject2, "not used");
  EXPECT_EQ(state.Subject3, "not used");
  // The code keeps its starting value although no range applies to the whole country.
  EXPECT_EQ(state.RangeCode, Range::kMedium);
  EXPECT_EQ(state.CenterLat, 0.0F);
  EXPECT_EQ(state.CenterLon, 0.0F);
  EXPECT_EQ(state.MatchCount, 11);
  ASSERT_NE(s.app().find<Howview>(), nullptr);
  // The search hid the criteria form and unloaded the menu it came from.
  EXPECT_FALSE(menu().visible());
  EXPECT_EQ(s.app().find<Options>(), nullptr);
}

TEST_F(MenuTest, SearchStoresTheCityCentreAndRange) {
  pickGeography("CA-Los Angeles");
  s.press(keys::kTab);
  ASSERT_EQ(focusName(), "optMEDMILES");
  // These presses amount to one Down from the 50-mile option and end on the 10-mile one, which is
  // drawn above it: the arrows do not follow the screen rows here.
  s.press(keys::kUp);
  s.press(keys::kDown);
  s.press(keys::kDown);
  ASSERT_EQ(focusName(), "optLOWMILES");
  pickSubject(0, kZoo);
  s.alt('s');
  const SharedState& state = s.state();
  EXPECT_EQ(state.GeoChoice, "CA-Los Angeles");
  EXPECT_EQ(state.CenterLat, 34.05F);
  EXPECT_EQ(state.CenterLon, 118.24F);
  EXPECT_EQ(state.RangeCode, Range::kLow);
  EXPECT_EQ(state.RangeText, "10 miles  16 km");
  EXPECT_EQ(state.Subject1, "ZOO");
  EXPECT_EQ(state.Subject2, "not used");
  EXPECT_EQ(state.MatchCount, 1);
  EXPECT_EQ(state.FirstMatch, 11);
}

// One list with "all subjects" makes the others pointless, so Search sets them to "not used". With
// history, all, all chosen, list 2 is the first to say it: lists 1 and 3 are reset, giving
// positions 1, 0, 1. Without any "all subjects" the three choices stand.
TEST_F(MenuTest, OnlyTheFirstListSayingAllSubjectsKeepsIt) {
  struct Case {
    std::vector<int> chosen;
    std::vector<int> afterSearch;
  };
  const Case cases[] = {
      {{kAllSubjects, kMuseum, kNotUsed}, {kAllSubjects, kNotUsed, kNotUsed}},
      {{kHistory, kAllSubjects, kAllSubjects}, {kNotUsed, kAllSubjects, kNotUsed}},
      {{kMuseum, kZoo, kAllSubjects}, {kNotUsed, kNotUsed, kAllSubjects}},
      {{kMuseum, kZoo, kHistory}, {kMuseum, kZoo, kHistory}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chosen));
    for (int list = 0; list < 3; ++list) pickSubject(list, c.chosen[static_cast<size_t>(list)]);
    s.alt('s');
    ASSERT_FALSE(menu().visible());
    EXPECT_EQ(subjectPositions(), c.afterSearch);
    const std::vector<std::string> subjects = {s.state().Subject1, s.state().Subject2,
                                               s.state().Subject3};
    // The stored subjects must be those of the corrected lists, not the ones picked before Search.
    for (int list = 0; list < 3; ++list) {
      EXPECT_EQ(subjects[static_cast<size_t>(list)],
                subjectList(list).item(c.afterSearch[static_cast<size_t>(list)]));
    }
    s.alt('n');
    s.alt('g');
  }
}

TEST_F(MenuTest, ComesBackFromASearchAsTheUserLeftIt) {
  pickGeography("CA-Los Angeles");
  s.click(kLowRow, kOptionCol + 8);
  pickSubject(0, kZoo);
  // Search moves the focus to the geography list, so it must be there before the picture is taken;
  // otherwise the focus colours alone would make the two screens differ.
  clickBackground();
  ASSERT_EQ(focusName(), "LstCITY");
  const CellGrid before = s.screen();

  s.alt('s');
  ASSERT_NE(s.app().find<Howview>(), nullptr);
  s.alt('n');
  ASSERT_TRUE(s.shows(" TYPE OF SEARCH "));
  s.alt('g');
  EXPECT_EQ(s.screen(), before);
  EXPECT_EQ(s.app().find<Loading>(), nullptr);
  EXPECT_EQ(s.state().RangeCode, Range::kLow);
  EXPECT_EQ(subjectPositions(), (std::vector<int>{kZoo, kNotUsed, kNotUsed}));
}

TEST_F(MenuTest, SearchGivesTheGeographyListTheFocusForNextTime) {
  pickSubject(2, kMuseum);
  ASSERT_EQ(focusName(), "LstSUBJECTS3");
  s.alt('s');
  s.alt('n');
  s.alt('g');
  EXPECT_EQ(focusName(), "LstCITY");
  EXPECT_EQ(s.attr(3, 34), makeAttr(0, 4));
}

// Eight Tabs give nine names. Without the range there are seven stops, so the round ends two names
// into the next one; with it there are eight, since the option group is a single stop at its
// chosen option.
TEST_F(MenuTest, TabVisitsTheControlsInOrderAndSkipsTheHiddenRange) {
  auto tabRound = [this] {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
      names.push_back(focusName());
      s.press(keys::kTab);
    }
    names.push_back(focusName());
    return names;
  };
  EXPECT_EQ(tabRound(), (std::vector<std::string>{"LstCITY", "LstSUBJECTS1", "LstSUBJECTS2",
                                                  "LstSUBJECTS3", "cmdMenuSearch", "cmdMenueXit",
                                                  "cmdNAME", "LstCITY", "LstSUBJECTS1"}));
  pickGeography("AK-Anchorage");
  EXPECT_EQ(tabRound(), (std::vector<std::string>{"LstCITY", "optMEDMILES", "LstSUBJECTS1",
                                                  "LstSUBJECTS2", "LstSUBJECTS3", "cmdMenuSearch",
                                                  "cmdMenueXit", "cmdNAME", "LstCITY"}));
}

TEST_F(MenuTest, ListsFollowArrowsLettersAndClicks) {
  s.press(keys::kDown);
  EXPECT_EQ(s.state().GeoChoice, "AK ALASKA (state)");
  s.type("n");
  EXPECT_EQ(s.state().GeoChoice, "NC NORTH CAROLINA (state)");
  s.press(keys::kEnd);
  EXPECT_EQ(s.state().GeoChoice, "WY-Yellowstone");
  s.press(keys::kUp);
  EXPECT_EQ(s.state().GeoChoice, "WY-Cheyenne");
  // The list now shows rows 338 to 342; the middle one is WY WYOMING (state).
  s.click(kClient + 4, kClient + 40);
  EXPECT_EQ(s.state().GeoChoice, "WY WYOMING (state)");
  EXPECT_FALSE(s.shows("RANGE FROM CITY CENTER"));

  pickSubject(0, kNotUsed);
  // From "not used" the first m reaches MARITIME; the same letter again moves on to the next
  // match.
  s.type("m");
  EXPECT_EQ(subjectList(0).text(), "MARITIME");
  s.type("m");
  EXPECT_EQ(subjectList(0).text(), "MUSEUM");
  s.press(keys::kPgDn);
  EXPECT_EQ(subjectList(0).text(), "WILDLIFE REFUGE");
}

TEST_F(MenuTest, NameHidesTheFormAndKeepsItsChoices) {
  pickGeography("TX-Austin");
  s.alt('n');
  EXPECT_FALSE(menu().visible());
  EXPECT_TRUE(s.shows(" SELECT WITH NAME OF A POINT OF INTEREST "));
  EXPECT_EQ(s.state().ErrorLocation, "WHATNAME - load");
  EXPECT_EQ(s.app().find<Options>(), nullptr);
  s.alt('g');
  EXPECT_EQ(menu().LstCITY.text(), "TX-Austin");
  EXPECT_EQ(focusName(), "LstCITY");
  EXPECT_TRUE(s.shows("RANGE FROM CITY CENTER"));
}

TEST_F(MenuTest, ExitEndsTheProgramAtOnce) {
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse);
    // The program ends in each round, so each needs its own scenario and directory, not the
    // fixture's.
    TempDir other;
    writeDataFile(other / "ROAMR.RL", menuListings());
    Scenario run;
    run.setDataDirectory(other.path());
    run.start();
    run.press(keys::kEnter);
    run.alt('g');
    if (byMouse) {
      run.click(kClient + 6, kClient + 68);
    } else {
      run.alt('x');
    }
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(run.endMessage().empty());
  }
}

// A terminal that keeps every picture it is sent, so that a notice shown only while a handler
// runs can still be seen.
class FilmedBackend : public HeadlessBackend {
 public:
  // The base class still gets each frame, so the screen behaves as usual while a copy is kept.
  void present(const CellGrid& frame, const CursorState& cursor) override {
    HeadlessBackend::present(frame, cursor);
    frames.push_back(frame);
  }
  // Searches row by row, so text that wraps over two rows is not found.
  bool everShowed(std::string_view needle) const {
    for (const CellGrid& frame : frames) {
      for (int row = 0; row < frame.rows(); ++row) {
        if (frame.text(row).find(needle) != std::string::npos) return true;
      }
    }
    return false;
  }

  std::vector<CellGrid> frames;
};

TEST(MenuLoading, TheNoticeShowsWhileTheFirstLoadRunsAndNeverAgain) {
  FilmedBackend backend;
  RecordingSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  // The click runs the whole load before it returns, so the notice can be looked for only in the
  // recorded frames.
  app.show<Options>().cmdGEOGRAPHYSUBJECTS.click();
  EXPECT_TRUE(backend.everShowed(kLoadingNotice));
  EXPECT_EQ(app.find<Loading>(), nullptr);
  EXPECT_EQ(app.runtime.mousePointer(), Runtime::kMousePointerNormal);
  Menu* menu = app.find<Menu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(app.runtime.activeForm(), menu);
  EXPECT_EQ(menu->LstCITY.itemCount(), kGeographyRowCount);
  EXPECT_EQ(menu->LstCITY.text(), "all of U.S.A.");
  // The same coordinates that a search for CA-Los Angeles stores as its centre.
  EXPECT_EQ(menu->CityLat[43], 34.05F);
  EXPECT_EQ(menu->CityLon[43], 118.24F);
  EXPECT_EQ(app.runtime.appearance().get(appearance::kAccessKey), 15);

  // The notice: a yellow box with a double border at row 7, column 15, 54 by 7, its line in
  // black two rows into it.
  const CellGrid* notice = nullptr;
  // Keeps the last matching frame. The pointer refers into the recorded frames, so it must not be
  // used after they are cleared below.
  for (const CellGrid& frame : backend.frames) {
    if (frame.text(10).find(kLoadingNotice) != std::string::npos) notice = &frame;
  }
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(textRows(*notice, 7, 15, 7, 54),
            (Picture{
                "╔═════════════════════ Loading ══════════════════════╗",
                "║                                                    ║",
                "║                                                    ║",
                "║       Please wait.  Loading geography data.        ║",
                "║                                                    ║",
                "║                                                    ║",
                "╚════════════════════════════════════════════════════╝",
            }));
  EXPECT_EQ(notice->at(10, 23).attr, makeAttr(0, 14));
  EXPECT_EQ(notice->at(8, 16).attr, makeAttr(0, 14));

  // Drops the first load's frames, so that the later check sees only the second visit.
  backend.frames.clear();
  menu->cmdNAME.click();
  // Unloaded forms are removed only when reaped, which this test does by hand; the next show then
  // makes a new search-type menu.
  app.runtime.reapUnloaded();
  ASSERT_EQ(app.find<Options>(), nullptr);
  app.show<Options>().cmdGEOGRAPHYSUBJECTS.click();
  EXPECT_FALSE(backend.everShowed(kLoadingNotice));
  // The same object as before: the form was only hidden, so its lists need no second load.
  EXPECT_EQ(app.find<Menu>(), menu);
  EXPECT_EQ(app.runtime.activeForm(), menu);
}

}  // namespace
}  // namespace wayfarlex::testing
