/*
 * Checks the form that asks for the name of a point of interest: first the conversion of typed
 * text into search text, then the form inside the running program. The fixture writes a
 * ten-listing data file, starts the program and opens the form by keys, so each form test begins
 * with an empty box that has the focus. The tests send further keys and read the outcome from the
 * screen cells, the form's text and focus, the shared state and the speaker.
 */
#include "selection/whatname.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "platform/forms/forms_picture.h"
#include "scenario/scenario_driver.h"
#include "selection/menu.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

// The tones expected after a refused name, in order. They are compared as a whole list, so an
// added, missing or swapped tone fails the test.
const std::vector<Tone> kFalling = {{600, 3}, {400, 3}};

// The box's field on the screen: client row 2 + 1 (border) + 1 (form border), column 35 + 2.
constexpr int kFieldRow = 4;
constexpr int kFieldCol = 37;

// Inner blanks count: "san  diego" keeps both of its own, while text of blanks alone comes out the
// same as no text.
TEST(NameSearchText, CapitalsThroughTheTableAndBlanksTrimmedAtTheEndsOnly) {
  struct Case {
    std::string typed, expected;
  };
  // Bytes are code page 850. The literals are broken after \x82 and \x90 because the letter that
  // follows is itself a hex digit and would be read as part of the escape. The YAO row shows that
  // a byte above 0x7F can have a plain ASCII letter as its capital.
  const Case cases[] = {
      {"  zoo  ", "ZOO"},
      {"", ""},
      {"     ", ""},
      {"san  diego", "SAN  DIEGO"},
      {" North American ", "NORTH AMERICAN"},
      // é ñ ü å: their capitals in code page 850.
      {"mus\x82"
       "e",
       "MUS\x90"
       "E"},
      {"\xA4\x81\x86", "\xA5\x9A\x8F"},
      {"\xD0", "\xD0"},  // no capital of its own
      {"\x98\xA6\xA7", "YAO"},
      {"\x90\x99", "\x90\x99"},  // capitals stay
      {"4th st.", "4TH ST."},
  };
  for (const Case& c : cases) EXPECT_EQ(nameSearchText(c.typed), c.expected) << c.typed;
}

// The program on the name entry form, reached from the search-type menu.
class WhatnameTest : public ::testing::Test {
 protected:
  // The data file must be in place before start(). Indexes 3 and 7 are listings 4 and 8, the
  // numbers the search test expects back. Enter and then Alt+N lead to the form; a fatal failure
  // here makes GoogleTest skip the test body, so a test can use form() at once.
  void SetUp() override {
    std::vector<FixtureListing> listings = numberedListings(10);
    listings[3].name = "CITY ZOO";
    listings[7].name = "THE ZOOLOGICAL GARDEN";
    writeDataFile(dir / "ROAMR.RL", listings);
    s.setDataDirectory(dir.path());
    s.start();
    s.press(keys::kEnter);
    s.alt('n');
    ASSERT_NE(form(), nullptr);
  }

  // Looked up on each call, since Search and Geography unload the form and a kept pointer would
  // still name the old one. Null while no such form is loaded.
  Whatname* form() { return s.app().find<Whatname>(); }
  // The box shows 38 columns, two fewer than the 40 characters it accepts, so this is the visible
  // part and not always the whole text.
  std::string field() { return s.text(kFieldRow, kFieldCol, 38); }

  TempDir dir;
  Scenario s;
};

TEST_F(WhatnameTest, ShowsItsCaptionBoxInstructionsAndButtonsCellForCell) {
  EXPECT_EQ(
      textRows(s.screen(), 0, 0, 25, 80),
      (Picture{
          "┌────────────────── SELECT WITH NAME OF A POINT OF INTEREST ───────────────────┐",
          "│                                                                              │",
          "│                                                                              │",
          "│                                   ┌──────────────────────────────────────┐   │",
          "│     NAME OF A POINT OF INTEREST?  │                                      │   │",
          "│                                   └──────────────────────────────────────┘   │",
          "│                                                                              │",
          "│                                                                              │",
          "│  INSTRUCTIONS:  Enter a name of a point of interest.  When ready, click      │",
          "│  the \"Search\" button (or <Tab> to \"Search\" and press <Enter>).               │",
          "│                                                                              │",
          "│  You can enter only part of a name.  Entering only part of a name increases  │",
          "│  the chances of a match.  This search matches your words anywhere in the     │",
          "│  title.  For example, if you enter \"AMERICA\", this will find places with     │",
          "│  names like \"NORTH AMERICAN\" or \"AMERICANA\".                                 │",
          "│                                                                              │",
          "│  To skip this search and instead use geography/subjects, just click the      │",
          "│  geography button.                                                           │",
          "│                                                                              │",
          "│                                                                              │",
          "│                                                                              │",
          "│                Search              eXit            Geography                 │",
          "│                                                                              │",
          "│                                                                              │",
          "└──────────────────────────────────────────────────────────────────────────────┘",
      }));
  // Bright white on blue for the form and its labels, black on white for the box and the
  // buttons (their access keys bright white).
  EXPECT_EQ(s.attr(4, 6), makeAttr(15, 1));
  EXPECT_EQ(s.attr(17, 20), makeAttr(15, 1));
  EXPECT_EQ(s.attr(3, 36), makeAttr(0, 7));
  EXPECT_EQ(s.attr(5, 75), makeAttr(0, 7));
  EXPECT_EQ(s.attr(4, 76), makeAttr(15, 1));
  // The picture shows no frame round the buttons, so the colours alone prove their extent. Each is
  // 12 columns by 3 rows: for left 13 the corners are row 20, column 14 and row 22, column 25.
  for (int left : {13, 32, 51}) {
    EXPECT_EQ(s.attr(20, 1 + left), makeAttr(0, 7)) << left;
    EXPECT_EQ(s.attr(22, 1 + left + 11), makeAttr(0, 7)) << left;
  }
  EXPECT_EQ(s.attr(21, 17), makeAttr(15, 7));  // S of Search
  EXPECT_EQ(s.attr(21, 38), makeAttr(15, 7));  // X of eXit
  EXPECT_EQ(s.attr(21, 53), makeAttr(15, 7));  // G of Geography
  // The focus starts in the box, and Tab goes on to Search, eXit and Geography.
  EXPECT_EQ(s.state().ErrorLocation, "WHATNAME - load");
  std::vector<std::string> order;
  // The name is read before Tab is pressed, so the first entry is the starting focus. The fourth
  // Tab goes from Geography back to the box, which the check after the loop confirms.
  for (int i = 0; i < 4; ++i) {
    order.push_back(form()->focused()->name());
    s.press(keys::kTab);
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"txtNAMEVARN", "cmdSEARCH", "cmdEXIT", "cmdGEOGRAPHY"}));
  EXPECT_EQ(form()->focused()->name(), "txtNAMEVARN");
}

TEST_F(WhatnameTest, TypingShowsCodePageLettersRefusesOthersWithABeepAndStopsAtForty) {
  s.type(
      "mus\x82"
      "e");
  EXPECT_EQ(textRows(s.screen(), kFieldRow, kFieldCol, 1, 6), (Picture{"musée "}));
  EXPECT_EQ(s.state().ErrorLocation, "WHATNAME - change");
  s.press(keys::kRefusedChar);  // the euro sign, say
  EXPECT_EQ(form()->txtNAMEVARN.text(),
            "mus\x82"
            "e");
  EXPECT_EQ(s.speaker().beepCount(), 1);
  // Five characters are in the box already, so 35 more fill it to exactly 40 without a beep. The y
  // and z typed next are each refused, which takes the count from 1 to 3.
  s.type(std::string(35, 'x'));
  EXPECT_EQ(form()->txtNAMEVARN.text().size(), 40U);
  EXPECT_EQ(s.speaker().beepCount(), 1);
  s.type("yz");
  EXPECT_EQ(form()->txtNAMEVARN.text().size(), 40U);
  EXPECT_EQ(s.speaker().beepCount(), 3);
  EXPECT_TRUE(s.speaker().tones().empty());
}

TEST_F(WhatnameTest, SearchStoresTheNameUnloadsTheFormsAndRunsTheNameSearch) {
  s.type("  zoo  ");
  s.alt('s');
  const SharedState& st = s.state();
  EXPECT_EQ(st.NameShown, "ZOO");
  EXPECT_EQ(st.SearchType, SearchKind::kName);
  // Both changed names hold ZOO: CITY ZOO is listing 4, and THE ZOOLOGICAL GARDEN, listing 8,
  // matches inside a word.
  EXPECT_EQ(st.MatchCount, 2);
  EXPECT_EQ(st.FirstMatch, 4);
  EXPECT_EQ(st.LastMatch, 8);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(s.app().find<Options>(), nullptr);
  EXPECT_TRUE(s.shows(" SCREEN or PRINT "));
  EXPECT_EQ(s.text(9, 1, 20), "     Name: ZOO      ");
}

TEST_F(WhatnameTest, AnEmptyOrBlankNameIsRefusedAndTheTextStays) {
  // The order matters: the first round leaves the box empty, so the blanks of the second are its
  // whole text.
  for (const std::string typed : {"", "   "}) {
    SCOPED_TRACE("\"" + typed + "\"");
    s.speaker().clear();
    s.type(typed);
    s.press(keys::kTab);  // to Search, as the instructions say
    s.press(keys::kEnter);
    EXPECT_EQ(s.speaker().tones(), kFalling);
    EXPECT_EQ(textRows(s.screen(), 9, 30, 7, 20), (Picture{
                                                      "╔══════════════════╗",
                                                      "║                  ║",
                                                      "║  Name is empty!  ║",
                                                      "║                  ║",
                                                      "║                  ║",
                                                      "║     <  OK  >     ║",
                                                      "╚══════════════════╝",
                                                  }));
    s.press(keys::kEnter);
    EXPECT_FALSE(s.shows("Name is empty!"));
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->txtNAMEVARN.text(), typed);
    EXPECT_EQ(form()->focused()->name(), "txtNAMEVARN");
    EXPECT_EQ(s.state().SearchType, SearchKind::kNone);
    EXPECT_EQ(s.state().ErrorLocation, "WHATNAME - search");
  }
}

TEST_F(WhatnameTest, EnterAndEscInTheBoxStartNothing) {
  s.type("zoo");
  // Enter presses a button that has the focus, but here the focus is in the box.
  s.press(keys::kEnter);
  s.press(keys::kEsc);
  EXPECT_EQ(s.app().runtime.activeForm(), form());
  EXPECT_EQ(form()->txtNAMEVARN.text(), "zoo");
  EXPECT_EQ(s.state().SearchType, SearchKind::kNone);
  EXPECT_TRUE(s.speaker().signals().empty());
}

TEST_F(WhatnameTest, GeographyGoesToTheCriteriaFormAndEveryVisitStartsEmpty) {
  s.type("zoo");
  s.alt('g');
  EXPECT_EQ(form(), nullptr);
  ASSERT_NE(s.app().find<Menu>(), nullptr);
  EXPECT_EQ(s.app().runtime.activeForm(), s.app().find<Menu>());
  s.alt('n');  // the criteria form's Name button
  ASSERT_NE(form(), nullptr);
  // The text and the screen are checked apart: the earlier "zoo" must be gone from both.
  EXPECT_EQ(form()->txtNAMEVARN.text(), "");
  EXPECT_EQ(field(), std::string(38, ' '));
}

TEST_F(WhatnameTest, ExitEndsTheProgram) {
  s.alt('x');
  ASSERT_TRUE(s.ended());
  EXPECT_EQ(s.exitStatus(), 0);
}

}  // namespace
}  // namespace wayfarlex::testing
