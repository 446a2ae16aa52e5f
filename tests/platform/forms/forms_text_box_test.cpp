/*
 * Types, edits and clicks in a text box ten cells wide and checks its text, its cursor and the
 * part of the text on the screen. The cursor position counts characters of the text, while the
 * cursor on the terminal also depends on how far the field has scrolled and on its border. The
 * form records the text at each change event, which shows that keys without effect raise none. The
 * button beside the field is there to take the focus away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/text_box.h"

namespace wayfarlex::testing {
namespace {

// The field's first cell on the screen: client (2, 5) of a form at (0, 0).
constexpr int kRow = 3;
constexpr int kCol = 6;
constexpr int kWidth = 10;

class EditForm : public Form {
 public:
  explicit EditForm(Runtime& rt)
      : Form(rt, "EditForm"), txtCity(*this, "txtCity"), cmdOK(*this, "cmdOK") {
    setGeometry(0, 0, 40, 10);
    setColours(1, 15);
    txtCity.place(5, 2, kWidth, 1);
    txtCity.colours(7, 0);
    txtCity.onChange = [this] { changes.push_back(txtCity.text()); };
    cmdOK.setCaption("&OK");
    cmdOK.place(20, 2, 8, 1);
  }

  TextBox txtCity;
  CommandButton cmdOK;
  std::vector<std::string> changes;  // the text each change event saw
};

class TextBoxTest : public FormsTest {
 protected:
  TextBox& box() { return form.txtCity; }
  std::string field() const { return text(kRow, kCol, 1, kWidth)[0]; }
  // The backend learns the cursor from a present, so asking it without one would give the state of
  // an earlier screen.
  CursorState shownCursor() {
    rt.present();
    return backend.cursor();
  }

  EditForm& form = rt.show<EditForm>(rt);
};

using Texts = std::vector<std::string>;

TEST_F(TextBoxTest, TypingShowsTheTextAndMovesTheCursor) {
  type("Reno");
  EXPECT_EQ(box().text(), "Reno");
  EXPECT_EQ(field(), "Reno      ");
  EXPECT_EQ(attrs(kRow, kCol, 1, kWidth), Picture{attrRun(0x70, kWidth)});
  // After four letters the cursor is on the cell behind the last one.
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol + 4}));
  EXPECT_EQ(form.changes, (Texts{"R", "Re", "Ren", "Reno"}));
}

TEST_F(TextBoxTest, EditingKeysMoveTheCursorAndChangeTheText) {
  // Leaves the cursor at the end, position 6, from where the first Left goes to 5.
  box().setText("abcdef");
  // Only the changes made by the keys below are to be counted.
  form.changes.clear();
  struct Step {
    Key key;
    std::string text;
    int cursor;
  };
  // Backspace and Left at the start do nothing, nor do Del and Right at the end. The other rows
  // give the text and cursor each key must leave for the next.
  const Step steps[] = {
      {keys::kLeft, "abcdef", 5},     {keys::kBackspace, "abcdf", 4}, {keys::kHome, "abcdf", 0},
      {keys::kBackspace, "abcdf", 0}, {keys::kLeft, "abcdf", 0},      {keys::kDel, "bcdf", 0},
      {keys::kRight, "bcdf", 1},      {keys::kRight, "bcdf", 2},      {charKey('X'), "bcXdf", 3},
      {keys::kEnd, "bcXdf", 5},       {keys::kDel, "bcXdf", 5},       {keys::kRight, "bcXdf", 5},
      {keys::kBackspace, "bcXd", 4},
  };
  Texts expectedChanges;
  std::string before = box().text();
  for (const Step& step : steps) {
    press(step.key);
    EXPECT_EQ(box().text(), step.text) << &step - steps;
    EXPECT_EQ(box().cursorPosition(), step.cursor) << &step - steps;
    // Derived from the table: of the thirteen keys only four change the text, so four events are
    // expected.
    if (step.text != before) expectedChanges.push_back(step.text);
    before = step.text;
  }
  EXPECT_EQ(form.changes, expectedChanges);
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol + 4}));
}

TEST_F(TextBoxTest, InsTogglesOverwriting) {
  type("abc");
  press(keys::kHome);
  press(keys::kIns);
  // Replaces "a" and "b" and leaves the cursor on "c", which the next character overwrites before
  // the last one is added at the end.
  type("XY");
  EXPECT_EQ(box().text(), "XYc");
  // Past the end, overwriting adds.
  type("ZW");
  EXPECT_EQ(box().text(), "XYZW");
  press(keys::kHome);
  // The second Ins goes back to inserting, so the underscore pushes the text along.
  press(keys::kIns);
  type("_");
  EXPECT_EQ(box().text(), "_XYZW");
}

TEST_F(TextBoxTest, MaxLengthRefusesExtraCharacters) {
  box().maxLength = 5;
  type("abcdefg");
  EXPECT_EQ(box().text(), "abcde");
  // The two refused characters raise no change event.
  EXPECT_EQ(form.changes.size(), 5u);
  press(keys::kHome);
  // A full field refuses an insertion at the start too, instead of pushing the last character out.
  type("Q");
  EXPECT_EQ(box().text(), "abcde");
  // A full field still takes a character that replaces one.
  press(keys::kIns);
  type("Z");
  EXPECT_EQ(box().text(), "Zbcde");
  // Text set by the program is cut to maxLength, not refused.
  box().setText("Massachusetts");
  EXPECT_EQ(box().text(), "Massa");
}

TEST_F(TextBoxTest, RefusedCharactersRaiseRefusedAndChangeNothing) {
  int refusals = 0;
  box().onRefused = [&] { ++refusals; };
  box().maxLength = 3;
  type("ab");
  press(keys::kRefusedChar);  // a character with no code page 850 code
  EXPECT_EQ(box().text(), "ab");
  EXPECT_EQ(refusals, 1);
  // The "c" still fits as the third character; only the "d" is refused.
  type("cd");  // the fourth one does not fit
  EXPECT_EQ(box().text(), "abc");
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(form.changes, (Texts{"a", "ab", "abc"}));
  // Editing keys are no refusal.
  press(keys::kBackspace);
  press(keys::kLeft);
  EXPECT_EQ(refusals, 2);
}

TEST_F(TextBoxTest, LongTextScrollsToKeepTheCursorInTheField) {
  type("Massachusetts");
  // The cursor behind 13 characters needs a cell too, so the field starts at character 13 - 10 + 1
  // = 4 and shows nine letters and a blank.
  EXPECT_EQ(field(), "achusetts ");
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol + 9}));
  press(keys::kHome);
  EXPECT_EQ(field(), "Massachuse");
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol}));
  // Position 11 is one past the ten visible characters, 0 to 9, at the last moment it still
  // scrolls only as far as needed: the field now starts at 2.
  for (int i = 0; i < 11; ++i) press(keys::kRight);
  EXPECT_EQ(field(), "ssachusett");
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol + 9}));
  // Nine steps back reach position 2, the first visible character, without scrolling; one more
  // moves the field by one.
  for (int i = 0; i < 9; ++i) press(keys::kLeft);
  EXPECT_EQ(field(), "ssachusett");
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow, kCol}));
  press(keys::kLeft);
  EXPECT_EQ(field(), "assachuset");
  press(keys::kEnd);
  EXPECT_EQ(field(), "achusetts ");
}

TEST_F(TextBoxTest, AcceptsCodePageBytesAboveAsciiButNoControlBytes) {
  for (uint8_t ch : {uint8_t{0x82}, uint8_t{0x99}, uint8_t{0xA5}}) press(charKey(ch));
  for (uint8_t ch : {uint8_t{1}, uint8_t{0x13}, uint8_t{27}, uint8_t{0x7F}}) press(charKey(ch));
  // The text keeps the code page bytes, while the picture shows them as letters; the control bytes
  // and 0x7F have left nothing.
  EXPECT_EQ(box().text(), "\x82\x99\xA5");
  EXPECT_EQ(field(), "éÖÑ       ");
}

TEST_F(TextBoxTest, ClickInTheFieldPutsTheCursorThere) {
  type("Reno");
  // Takes the focus to the button, so the click has to bring it back.
  press(keys::kTab);
  click(kRow, kCol + 2);
  EXPECT_EQ(form.focused(), &box());
  EXPECT_EQ(box().cursorPosition(), 2);
  // Past the end of the text the cursor stops at the end.
  click(kRow, kCol + 8);
  EXPECT_EQ(box().cursorPosition(), 4);
}

TEST_F(TextBoxTest, CursorIsHiddenWithoutTheFocus) {
  press(keys::kTab);
  // Without the focus the cursor state equals a default one, which is hidden.
  EXPECT_EQ(shownCursor(), CursorState{});
  press(keys::kTab);
  EXPECT_TRUE(shownCursor().visible);
  // Hiding the focused field must also remove its cursor from the screen.
  box().setVisible(false);
  EXPECT_FALSE(shownCursor().visible);
}

TEST_F(TextBoxTest, BorderedFieldHasItsTextAndCursorInsideTheBox) {
  // The border takes a cell on each side, so a height of 3 leaves one row of eight cells for the
  // text.
  box().borderStyle = 1;
  box().height = 3;
  type("Ely");
  EXPECT_EQ(text(kRow, kCol, 3, kWidth), (Picture{"┌────────┐", "│Ely     │", "└────────┘"}));
  // One row and one column in for the border, then three letters.
  EXPECT_EQ(shownCursor(), (CursorState{true, kRow + 1, kCol + 4}));
  type("-and-Ovid");
  // The text is now 12 characters long and the inner width is 8, so it is shown from character 12
  // - 8 + 1 = 5, with the last cell left for the cursor.
  EXPECT_EQ(text(kRow + 1, kCol, 1, kWidth), Picture{"│nd-Ovid │"});
}

}  // namespace
}  // namespace wayfarlex::testing
