/*
 * Drives the title form and the search-type form through Scenario and checks what reaches the
 * user: text, colours, focus, the forms that are loaded and the exit status. Every test starts its
 * own program, and those for the second form reach it by pressing Enter on the title. Positions
 * are mostly written in client coordinates and shifted by kClient to screen cells. No test sleeps
 * or polls, because each action returns only when the program is idle again.
 */
#include <gtest/gtest.h>

#include "fixtures/listing_fixture.h"
#include "scenario/scenario_driver.h"
#include "shell/loading.h"
#include "shell/options.h"
#include "shell/title1.h"

namespace wayfarlex::testing {
namespace {

// Forms place controls in their client area: one cell in from the form's corner.
constexpr int kClient = 1;

TEST(TitleScreen, ShowsTheFlagInItsColours) {
  Scenario s;
  s.start();
  struct Stripe {
    int row, left, width, bg;
  };
  // Every flag row: the blue field left of column 36 in rows 0-6, stripes alternating red and
  // bright white.
  for (int row = 0; row <= 12; ++row) {
    // Row 5, for example, must be blue in columns 12 to 35 and bright white (15) in 36 to 65,
    // while row 8 must be red (4) all the way from 12 to 65.
    int stripeLeft = row <= 6 ? 36 : 12;
    int stripe = row % 2 == 0 ? 4 : 15;
    for (int col = stripeLeft; col <= 65; ++col) {
      ASSERT_EQ(s.bg(kClient + row, kClient + col), stripe) << row << "," << col;
    }
    if (row <= 6) {
      for (int col = 12; col <= 35; ++col) ASSERT_EQ(s.bg(kClient + row, kClient + col), 1);
    }
    // Columns 11 and 66 are the cells just outside the flag; black there shows that neither the
    // field nor a stripe spills over its edge.
    ASSERT_EQ(s.bg(kClient + row, kClient + 11), 0);
    ASSERT_EQ(s.bg(kClient + row, kClient + 66), 0);
  }
  // 24 cells are the full width of the blue field, columns 12 to 35, so the blanks in these
  // strings check the centring as well as the words.
  EXPECT_EQ(s.text(kClient + 1, kClient + 12, 24), "        WAYFARLEX       ");
  EXPECT_EQ(s.text(kClient + 3, kClient + 12, 24), "   POINTS OF INTEREST   ");
  EXPECT_EQ(s.text(kClient + 5, kClient + 12, 24), "  in the United States  ");
  EXPECT_EQ(s.fg(kClient + 1, kClient + 20), 15);
}

TEST(TitleScreen, PrintsTheDescriptionVersionAndVendorLines) {
  Scenario s;
  s.start();
  struct Line {
    int row;
    std::string_view text;
    int fg;
  };
  const Line lines[] = {
      {14, "        This software provides wonderful places for fun and education.", 14},
      {15, "        Pick from many different subjects ranging from art to amusement ", 14},
      {16, "        parks, from historic sites to national parks and zoos.", 14},
      {17, "        Search the entire USA or a state or a city.", 14},
      {20, "  Version 2.0", 15},
      {21, Title1::kVendorNotice, 15},
      {22, Title1::kVendorAddress, 15},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.row);
    EXPECT_EQ(s.text(kClient + line.row, kClient, static_cast<int>(line.text.size())), line.text);
    // Column 8 holds the first letter of the lines indented by eight blanks, and the last letter
    // of "Version", which starts at column 2. A blank cell there would say nothing about the
    // text's colour.
    EXPECT_EQ(s.fg(kClient + line.row, kClient + 8), line.fg);
    EXPECT_EQ(s.bg(kClient + line.row, kClient + 8), 0);
  }
  // The row between the description and the version line stays blank.
  EXPECT_EQ(s.text(kClient + 18, kClient, 78), std::string(78, ' '));
}

TEST(TitleScreen, HasTwoButtonsWithTheFocusOnContinue) {
  Scenario s;
  s.start();
  // The buttons are three rows tall from client row 19, with the caption on the middle one: screen
  // row 1 + 19 + 1 = 21.
  const int middle = kClient + 19 + 1;
  EXPECT_EQ(s.text(middle, kClient + 49, 12), "  Continue  ");
  EXPECT_EQ(s.text(middle, kClient + 63, 12), "    eXit    ");
  // Columns 63 and 74 are the first and last of the 12-cell eXit button, checked on each of its
  // three rows.
  for (int row = kClient + 19; row < kClient + 22; ++row) {
    EXPECT_EQ(s.bg(row, kClient + 63), 7);
    EXPECT_EQ(s.bg(row, kClient + 74), 7);
  }
  // The focused button's caption takes the focus colours (black on white here); the other keeps
  // black on white's opposite.
  EXPECT_EQ(s.attr(middle, kClient + 52), makeAttr(7, 0));
  EXPECT_EQ(s.attr(middle, kClient + 67), makeAttr(0, 7));
  auto* title = s.app().find<Title1>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->focused(), &title->cmdTitle1Continue);
  EXPECT_EQ(s.state().MatchList.size(), 5001u);
}

TEST(TitleScreen, EscAndExitEndTheProgramWithStatusZero) {
  const std::vector<std::pair<std::string, std::function<void(Scenario&)>>> ways = {
      {"Esc", [](Scenario& s) { s.press(keys::kEsc); }},
      {"Alt+X", [](Scenario& s) { s.alt('x'); }},
      {"Tab, Enter",
       [](Scenario& s) {
         // The focus starts on Continue, so one Tab reaches eXit; Enter alone would go on to the
         // next form.
         s.press(keys::kTab);
         s.press(keys::kEnter);
       }},
      {"click on eXit", [](Scenario& s) { s.click(kClient + 20, kClient + 68); }},
      {"Ctrl+C", [](Scenario& s) { s.press(keys::kCtrlC); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    // Each way ends its program, so the next one needs a fresh one.
    Scenario s;
    s.start();
    act(s);
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_TRUE(s.endMessage().empty());
  }
}

TEST(TitleScreen, ContinueShowsTheSearchTypeMenuAndUnloadsTheTitle) {
  for (bool byMouse : {false, true}) {
    Scenario s;
    s.start();
    if (byMouse) {
      // Client column 55 falls inside Continue, which covers 49 to 60.
      s.click(kClient + 20, kClient + 55);
    } else {
      s.press(keys::kEnter);
    }
    // The title must be gone, not just hidden behind the new form: find no longer knows it, and
    // one form is left in the z-order.
    EXPECT_EQ(s.app().find<Title1>(), nullptr);
    ASSERT_NE(s.app().find<Options>(), nullptr);
    ASSERT_EQ(s.app().runtime.zOrder().size(), 1u);
    // The colours set for every later form.
    const Appearance& look = s.app().runtime.appearance();
    EXPECT_EQ(look.get(1), 1);
    EXPECT_EQ(look.get(2), 7);
    EXPECT_EQ(look.get(16), 4);
    EXPECT_EQ(look.get(17), 0);
    EXPECT_EQ(look.get(0), 15);
    EXPECT_FALSE(s.ended());
  }
}

TEST(TitleScreen, ATooSmallTerminalHoldsTheScreenUntilItFitsAgain) {
  Scenario s;
  s.start();
  CellGrid before = s.screen();
  // One column too narrow. On a visible title, Enter would open the next form, and Alt+X or the
  // click would end the program.
  s.resize({79, 25});
  s.press(keys::kEnter);
  s.alt('x');
  s.click(kClient + 20, kClient + 68);
  EXPECT_FALSE(s.ended()) << "keys and clicks do nothing while the screen cannot be seen";
  s.resize({100, 40});
  // The same picture as before shows that the input was dropped, not kept until the screen fitted,
  // and that a larger terminal leaves the frame as it was.
  EXPECT_EQ(s.screen(), before);
  s.press(keys::kEnter);
  EXPECT_NE(s.app().find<Options>(), nullptr);

  // Wide enough this time but with too few rows, so both dimensions are covered.
  s.resize({80, 10});
  s.press(keys::kCtrlC);
  ASSERT_TRUE(s.ended()) << "Ctrl+C, which the notice names, still quits";
  EXPECT_EQ(s.exitStatus(), 0);
}

TEST(TitleScreen, SignalsEndTheProgramCleanly) {
  Scenario s;
  s.start();
  // A push straight to the backend does not wait, unlike Scenario's own actions, so settle is
  // called by hand. The status follows the shell's convention of 128 plus the signal number:
  // signal 1 gives 129.
  s.backend().push(SignalEvent{1});
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.exitStatus(), 129);
}

TEST(OptionsForm, ShowsItsCaptionLabelsAndButtons) {
  Scenario s;
  s.start();
  s.press(keys::kEnter);
  // The caption sits on the form's top edge, so kClient is not added. Its 16 cells are centred in
  // 80 columns: (80 - 16) / 2 = 32.
  EXPECT_EQ(s.text(0, 32, 16), " TYPE OF SEARCH ");
  struct Text {
    int row, col;
    std::string_view text;
  };
  // In the last three entries, 44 is the client column where the buttons begin and the number
  // added is the caption's offset inside its button.
  const Text texts[] = {
      {2, 10, "HOW DO YOU WANT TO SELECT THE POINTS OF INTEREST?"},
      {5, 4, "\"Geography and subjects\" will search"},
      {6, 4, "for all points of interest that meet"},
      {7, 4, "your criteria."},
      {11, 4, "\"Name of a point of interest\" will"},
      {12, 4, "search for one place; using a name"},
      {13, 4, "that you provide."},
      {6, 44 + 4, "Geography and subjects"},
      {12, 44 + 1, "Name of a point of interest"},
      {18, 44 + 13, "eXit"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(s.text(kClient + t.row, kClient + t.col, static_cast<int>(t.text.size())), t.text);
  }
  EXPECT_EQ(s.attr(kClient + 2, kClient + 10), makeAttr(15, 1));
  EXPECT_EQ(s.attr(kClient + 5, kClient + 44), makeAttr(0, 7));
  // The focus starts on the first button, whose caption takes the focus colours (black on red).
  EXPECT_EQ(s.attr(kClient + 6, kClient + 49), makeAttr(0, 4));
  // Access-key letters are bright white.
  EXPECT_EQ(s.attr(kClient + 18, kClient + 58), makeAttr(15, 7));
  EXPECT_EQ(s.state().ErrorLocation, "OPTIONS - load");
}

TEST(OptionsForm, ExitEndsTheProgram) {
  // 'x' takes the access key and 't' the Tab route: two Tabs pass from the first button over the
  // name button to eXit, and Space presses it.
  for (char how : {'x', 't'}) {
    Scenario s;
    s.start();
    s.press(keys::kEnter);
    if (how == 'x') {
      s.alt('x');
    } else {
      s.press(keys::kTab);
      s.press(keys::kTab);
      s.press(charKey(' '));
    }
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
  }
}

TEST(OptionsForm, SearchChoicesRecordTheirLocations) {
  TempDir dir;
  writeDataFile(dir / "ROAMR.RL", numberedListings(10));
  Scenario s;
  s.setDataDirectory(dir.path());
  s.start();
  s.press(keys::kEnter);
  // Alt+N belongs to a different button on each form: here it picks the name search, while on
  // SCREEN or PRINT it leads back to the search-type menu.
  s.alt('n');
  EXPECT_EQ(s.state().ErrorLocation, "WHATNAME - load");
  EXPECT_TRUE(s.shows(" SELECT WITH NAME OF A POINT OF INTEREST "));
  EXPECT_EQ(s.app().find<Options>(), nullptr);
  // Reached from the name entry form, the criteria form loads without the notice...
  s.alt('g');
  EXPECT_EQ(s.state().ErrorLocation, "MENU - load");
  EXPECT_TRUE(s.shows(" SELECT WITH GEOGRAPHY AND SUBJECTS "));
  // ...and a later geography choice on the search-type menu only shows it again.
  s.alt('s');
  ASSERT_TRUE(s.shows(" SCREEN or PRINT "));
  s.alt('n');
  ASSERT_TRUE(s.shows(" TYPE OF SEARCH "));
  s.alt('g');
  // The criteria form is still loaded, so its load code does not run again; if it did, the
  // location would read "MENU - load" as it did above.
  EXPECT_EQ(s.state().ErrorLocation, "OPTIONS - subjects");
  EXPECT_EQ(s.app().find<Loading>(), nullptr);
  EXPECT_FALSE(s.ended());
}

}  // namespace
}  // namespace wayfarlex::testing
