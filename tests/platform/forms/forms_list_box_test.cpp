/*
 * Drives a list box of five rows by keys, mouse and program calls and checks its selection, its
 * top index and the picture it draws. The selected index and the top index are separate state:
 * moving the selection scrolls just far enough to show it, while the wheel and the scroll bar move
 * the top index alone. The form's click handler records the selected index, so the tests can tell
 * a real change of selection from an action that changed nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/list_box.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// The list's first row on the screen: client (1, 2) of a form at (0, 0).
constexpr int kRow = 2;
constexpr int kCol = 3;
constexpr int kRows = 5;
constexpr int kWidth = 14;

// The tests count on this order: four items with A at 0 to 3, three with C at 4 to 6, and Georgia
// last at 9. Ten items in five rows give a greatest top index of 10 - 5 = 5.
const std::vector<std::string> kStates = {"Alabama",    "Alaska",   "Arizona",     "Arkansas",
                                          "California", "Colorado", "Connecticut", "Delaware",
                                          "Florida",    "Georgia"};

class ListForm : public Form {
 public:
  explicit ListForm(Runtime& rt)
      : Form(rt, "ListForm"), lstStates(*this, "lstStates"), cmdDone(*this, "cmdDone") {
    setGeometry(0, 0, 40, 15);
    setColours(1, 15);
    lstStates.place(2, 1, kWidth, kRows);
    lstStates.colours(3, 0);
    // Reads the index when the event arrives, so the record shows that the selection had already
    // changed by then.
    lstStates.onClick = [this] { clicks.push_back(lstStates.selectedIndex()); };
    cmdDone.setCaption("&Done");
    // Gives the focus somewhere else to go, for the tests that need the list without it.
    cmdDone.place(20, 1, 8, 1);
  }
  // Appends to what the list holds; a test that wants other items has to clear it first.
  void fill(const std::vector<std::string>& items) {
    for (const std::string& item : items) lstStates.addItem(item);
  }

  ListBox lstStates;
  CommandButton cmdDone;
  std::vector<int> clicks;  // the selected index each click saw
};

class ListBoxTest : public FormsTest {
 protected:
  ListBox& list() { return form.lstStates; }
  Picture rows() const { return text(kRow, kCol, kRows, kWidth); }

  ListForm& form = rt.show<ListForm>(rt);
};

using Indexes = std::vector<int>;

// Three items fit into five rows, so the text may use all 14 columns and no bar is drawn.
TEST_F(ListBoxTest, ShortListHasNoScrollBar) {
  form.fill({"Alabama", "Alaska", "Arizona"});
  list().setSelectedIndex(1);
  EXPECT_EQ(rows(), (Picture{"Alabama       ", "Alaska        ", "Arizona       ", "              ",
                             "              "}));
  // The focused list shows its selection in the focus colours (entries 16, 17).
  EXPECT_EQ(attrs(kRow, kCol, 2, kWidth), (Picture{attrRun(0x30, kWidth), attrRun(0x07, kWidth)}));
  // Without the focus the selection is the list's own colours swapped.
  press(keys::kTab);
  EXPECT_EQ(attrs(kRow + 1, kCol, 1, kWidth), Picture{attrRun(0x03, kWidth)});
}

TEST_F(ListBoxTest, LongListScrollsWithAScrollBar) {
  form.fill(kStates);
  // The bar takes the last column and leaves 13 for the text. Between its arrows are three track
  // cells: the thumb is in the first at top index 0 and in the last at top index 5.
  EXPECT_EQ(rows(), (Picture{"Alabama      ↑", "Alaska       █", "Arizona      ░", "Arkansas     ░",
                             "California   ↓"}));
  // The bar has colours of its own, not the list's 0x30.
  EXPECT_EQ(attrs(kRow, kCol + kWidth - 1, kRows, 1), Picture(kRows, "70"));
  press(keys::kEnd);
  EXPECT_EQ(rows(), (Picture{"Colorado     ↑", "Connecticut  ░", "Delaware     ░", "Florida      █",
                             "Georgia      ↓"}));
  // The item text stops short of the scroll bar.
  list().clear();
  // Six items are needed to bring up the bar in five rows. "Massachusetts" has exactly 13 letters
  // and so fills the text columns up to it.
  form.fill({"Massachusetts and more", "b", "c", "d", "e", "f"});
  EXPECT_EQ(rows()[0], "Massachusetts↑");
}

TEST_F(ListBoxTest, ArrowsPagesHomeAndEndMoveTheSelection) {
  form.fill(kStates);
  struct Step {
    Key key;
    int selected;
    int top;
  };
  // A page is four items, one less than the rows shown: PgUp goes from 8 to 4 to 0. Moving down,
  // the top index becomes the selection minus 4 once it leaves the view, so 8 gives 4. The first
  // Down goes from no selection (-1) to item 0.
  const Step steps[] = {
      {keys::kDown, 0, 0}, {keys::kDown, 1, 0}, {keys::kEnd, 9, 5},  {keys::kUp, 8, 5},
      {keys::kPgUp, 4, 4}, {keys::kPgUp, 0, 0}, {keys::kPgDn, 4, 0}, {keys::kPgDn, 8, 4},
      {keys::kPgDn, 9, 5}, {keys::kDown, 9, 5}, {keys::kHome, 0, 0}, {keys::kUp, 0, 0},
  };
  Indexes expectedClicks;
  int before = list().selectedIndex();
  for (const Step& step : steps) {
    press(step.key);
    // The expected clicks come from the table itself: Down at item 9 and Up at item 0 leave the
    // selection alone, so twelve keys make ten clicks.
    if (step.selected != before) expectedClicks.push_back(step.selected);
    before = step.selected;
    EXPECT_EQ(list().selectedIndex(), step.selected) << &step - steps;
    EXPECT_EQ(list().topIndex(), step.top) << &step - steps;
  }
  // One click per change of the selection, none for a key that changed nothing.
  EXPECT_EQ(form.clicks, expectedClicks);
}

TEST_F(ListBoxTest, TypedLetterSelectsTheNextItemStartingWithItAndWrapsRound) {
  form.fill(kStates);
  struct Step {
    char letter;
    int selected;
  };
  // The search starts after the selected item: the fifth 'a' passes Connecticut to Georgia without
  // a match and wraps to 0. A letter that no item starts with keeps the selection, and the last
  // 'g' comes round to the same item, so neither raises a click.
  const Step steps[] = {{'a', 0}, {'A', 1}, {'a', 2}, {'a', 3}, {'a', 0},
                        {'c', 4}, {'C', 5}, {'g', 9}, {'x', 9}, {'g', 9}};
  for (const Step& step : steps) {
    press(charKey(static_cast<uint8_t>(step.letter)));
    EXPECT_EQ(list().selectedIndex(), step.selected) << &step - steps;
  }
  EXPECT_EQ(list().topIndex(), 5);
  EXPECT_EQ(form.clicks, (Indexes{0, 1, 2, 3, 0, 4, 5, 9}));
}

TEST_F(ListBoxTest, TypedAccentedLetterMatchesEitherCase) {
  // é (0x82) and É (0x90) are one letter to the list.
  form.fill({"Ohio", "\x82tang", "Utah"});
  // Types the capital while the item holds the small letter, so a comparison of bytes alone would
  // find nothing.
  press(charKey(0x90));
  EXPECT_EQ(list().selectedIndex(), 1);
}

TEST_F(ListBoxTest, ProgramSelectionRaisesClickOnlyWhenItChanges) {
  form.fill(kStates);
  list().setSelectedIndex(3);
  list().setSelectedIndex(3);
  // -1 means no selection and is a valid value; going to it from 3 is a change and raises a click.
  list().setSelectedIndex(-1);
  EXPECT_EQ(form.clicks, (Indexes{3, -1}));
  EXPECT_EQ(list().text(), "");
  // With ten items the valid indexes are -1 to 9, so -2 and 10 are the nearest values outside on
  // either side. A refused value leaves the selection as it was.
  for (int bad : {-2, 10, 100}) {
    try {
      list().setSelectedIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kInvalidPropertyValue) << bad;
    }
  }
  EXPECT_EQ(list().selectedIndex(), -1);
}

TEST_F(ListBoxTest, ClickOnAnItemSelectsItAndTakesTheFocus) {
  form.fill(kStates);
  // Moves the focus away first, since the click could not otherwise be seen to take it.
  press(keys::kTab);
  ASSERT_EQ(form.focused(), &form.cmdDone);
  click(kRow + 2, kCol + 4);
  EXPECT_EQ(list().text(), "Arizona");
  EXPECT_EQ(form.focused(), &list());
  // Another column of the same row is the same item, so no second click is recorded.
  click(kRow + 2, kCol + 9);
  EXPECT_EQ(form.clicks, Indexes{2});
}

TEST_F(ListBoxTest, ClickBelowTheLastItemSelectsNothing) {
  form.fill({"Alabama", "Alaska"});
  // The fourth row is inside the list but past its two items.
  click(kRow + 3, kCol + 1);
  EXPECT_EQ(list().selectedIndex(), -1);
  EXPECT_TRUE(form.clicks.empty());
}

TEST_F(ListBoxTest, WheelScrollsWithoutChangingTheSelection) {
  form.fill(kStates);
  list().setSelectedIndex(1);
  // The wheel moves three items a notch: 0 to 3, then 6 is held at 5, the greatest top index, and
  // back up to 2.
  mouse(kRow + 1, kCol + 3, MouseAction::kWheelDown);
  EXPECT_EQ(list().topIndex(), 3);
  mouse(kRow + 1, kCol + 3, MouseAction::kWheelDown);
  EXPECT_EQ(list().topIndex(), 5);
  EXPECT_EQ(rows()[0], "Colorado     ↑");
  mouse(kRow + 1, kCol + 3, MouseAction::kWheelUp);
  EXPECT_EQ(list().topIndex(), 2);
  EXPECT_EQ(list().selectedIndex(), 1);
  EXPECT_EQ(form.clicks, Indexes{1});
}

TEST_F(ListBoxTest, ScrollBarArrowsMoveOneItem) {
  form.fill(kStates);
  const int bar = kCol + kWidth - 1;
  // The arrows are the first and last cells of the bar's column, kCol + 14 - 1.
  click(kRow + kRows - 1, bar);
  click(kRow + kRows - 1, bar);
  EXPECT_EQ(list().topIndex(), 2);
  click(kRow, bar);
  EXPECT_EQ(list().topIndex(), 1);
  EXPECT_EQ(list().selectedIndex(), -1);
}

TEST_F(ListBoxTest, ScrollBarTrackPagesTowardsTheClick) {
  // Ten rows of twelve items, one item down: the thumb stands in the lower half of the track.
  list().height = 10;
  for (int i = 0; i < 12; ++i) list().addItem("Item " + std::to_string(i));
  // Selecting item 10 in ten rows scrolls to 10 - 10 + 1 = 1, halfway to the greatest top index of
  // 12 - 10 = 2.
  list().setSelectedIndex(10);
  ASSERT_EQ(list().topIndex(), 1);
  const int bar = kCol + kWidth - 1;
  Picture track = text(kRow, bar, 10, 1);
  // The clicks below are aimed by the thumb's place, so the test stops here if it is elsewhere.
  ASSERT_EQ(track, (Picture{"↑", "░", "░", "░", "█", "░", "░", "░", "░", "↓"}));
  click(kRow + 2, bar);  // above the thumb
  EXPECT_EQ(list().topIndex(), 0);
  click(kRow + 7, bar);  // below it
  EXPECT_EQ(list().topIndex(), 2);
  EXPECT_EQ(list().selectedIndex(), 10);
}

TEST_F(ListBoxTest, DraggingFromTheScrollBarDoesNotSelect) {
  form.fill(kStates);
  const int bar = kCol + kWidth - 1;
  // The press decides what the drag is for: begun on the bar, it selects nothing even when the
  // mouse moves onto an item.
  mouse(kRow + kRows - 1, bar, MouseAction::kPress);
  mouse(kRow + 2, kCol + 3, MouseAction::kMove);
  mouse(kRow + 2, kCol + 3, MouseAction::kRelease);
  EXPECT_EQ(list().selectedIndex(), -1);
  EXPECT_TRUE(form.clicks.empty());
}

TEST_F(ListBoxTest, DraggingOverItemsSelectsAndScrollsPastTheEnds) {
  form.fill(kStates);
  mouse(kRow, kCol + 3, MouseAction::kPress);
  mouse(kRow + 3, kCol + 3, MouseAction::kMove);
  EXPECT_EQ(list().selectedIndex(), 3);
  // Below the list each move event selects the item after the last visible one, even if the mouse
  // stays in the same cell. The first takes 5 with top index 1, the second 6 with top index 2.
  mouse(kRow + kRows + 2, kCol + 3, MouseAction::kMove);
  mouse(kRow + kRows + 2, kCol + 3, MouseAction::kMove);
  EXPECT_EQ(list().selectedIndex(), 6);
  EXPECT_EQ(list().topIndex(), 2);
  mouse(kRow + kRows + 2, kCol + 3, MouseAction::kRelease);
  EXPECT_EQ(form.clicks, (Indexes{0, 3, 5, 6}));
}

TEST_F(ListBoxTest, KeysInAnEmptyListDoNothing) {
  // There is no item to move to, so the selection stays at -1 and no click is raised.
  for (const Key& key : {keys::kDown, keys::kEnd, keys::kPgDn, charKey('a')}) press(key);
  click(kRow, kCol + 1);
  EXPECT_EQ(list().selectedIndex(), -1);
  EXPECT_TRUE(form.clicks.empty());
}

}  // namespace
}  // namespace wayfarlex::testing
