/*
 * Checks that a message box's measured layout agrees with its drawing: the text is laid out, then
 * drawn on a screen grid and read back at the positions the layout gave.
 */
#include "platform/forms/message_box.h"

#include <gtest/gtest.h>

#include "platform/forms/appearance.h"

namespace wayfarlex {
namespace {

TEST(MessageBox, EachLineEndStartsALineUnderTheLastFromOneLeftEdge) {
  const std::string text =
      "All of U.S.A. and All Subjects\r\nwould print everything.\r\n\r\n   PLEASE SELECT AGAIN.";
  const MessageBoxLayout one = layoutMessageBox("Name is empty!");
  const MessageBoxLayout four = layoutMessageBox(text);
  // The height is the line count plus six: 1 + 6 = 7 and 4 + 6 = 10, because the empty line
  // between the two paragraphs counts as well.
  EXPECT_EQ(one.height, 7);
  EXPECT_EQ(four.height, 10);
  EXPECT_EQ(four.width, 30 + 6);
  EXPECT_EQ(four.buttonRow, four.top + four.height - 2);

  CellGrid screen(kScreenRows, kScreenCols);
  drawMessageBox(screen, text, Appearance{});
  const int row = four.top + 2;
  EXPECT_EQ(screen.text(row, four.textLeft, 30), "All of U.S.A. and All Subjects");
  EXPECT_EQ(screen.text(row + 1, four.textLeft, 24), "would print everything. ");
  EXPECT_EQ(screen.text(row + 2, four.textLeft, 30), std::string(30, ' '));
  EXPECT_EQ(screen.text(row + 3, four.textLeft, 23), "   PLEASE SELECT AGAIN.");
  EXPECT_EQ(screen.text(row, four.textLeft - 1, 1), " ") << "no carriage return is drawn";
}

}  // namespace
}  // namespace wayfarlex
