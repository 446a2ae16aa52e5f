/*
 * Checks a printer that writes text into a cell grid and keeps a cursor counted from 1, while the
 * grid counts from 0. Small grids of 3 by 10 cells are compared as pictures of their rows;
 * full-size ones serve the print zones and the cursor limits. A constructor flag decides whether
 * the printer scrolls at the bottom or loses what falls below.
 */
#include "platform/screen/text_printer.h"

#include <gtest/gtest.h>

#include "platform/forms/forms_picture.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

constexpr Cell kBlank{' ', 0x07};

// A grid small enough to show wrapping and scrolling in a picture.
struct SmallScreen {
  explicit SmallScreen(bool scrolls = true) : grid(3, 10, kBlank), printer(grid, scrolls) {}
  Picture rows() const { return textRows(grid, 0, 0, grid.rows(), grid.cols()); }
  // The grid must stay declared above the printer, which is built from it and writes into it:
  // members are initialised in the order of declaration.
  CellGrid grid;
  TextPrinter printer;
};

TEST(TextPrinter, PrintsWithAndWithoutLineEnd) {
  SmallScreen s;
  s.printer.print("AB", false);
  s.printer.print("CD");
  s.printer.print("E");
  EXPECT_EQ(s.rows(), (Picture{"ABCD      ", "E         ", "          "}));
  EXPECT_EQ(s.printer.row(), 3);
  EXPECT_EQ(s.printer.column(), 1);
}

TEST(TextPrinter, WrapsAtTheRightEdge) {
  SmallScreen s;
  s.printer.print("0123456789AB", false);
  EXPECT_EQ(s.rows(), (Picture{"0123456789", "AB        ", "          "}));
  EXPECT_EQ(s.printer.row(), 2);
  EXPECT_EQ(s.printer.column(), 3);
}

TEST(TextPrinter, LineOfExactlyFullWidthLeavesNoEmptyLine) {
  SmallScreen s;
  // The wrap waits for the next character. Ten characters fill the row, and the line end then
  // moves down one row, not two.
  s.printer.print("0123456789");
  s.printer.print("X");
  EXPECT_EQ(s.rows(), (Picture{"0123456789", "X         ", "          "}));
  // Without a line end, the next text starts the next line all the same.
  SmallScreen t;
  t.printer.print("0123456789", false);
  t.printer.print("Y", false);
  EXPECT_EQ(t.rows(), (Picture{"0123456789", "Y         ", "          "}));
}

TEST(TextPrinter, TextScreenScrollsAtTheBottomRowInTheCurrentColour) {
  SmallScreen s;
  s.printer.print("A");
  s.printer.print("B");
  s.printer.color(15, 1);
  // A and B have brought the cursor to row 3, so the line end after C scrolls: A is lost, and the
  // new bottom row is filled with 0x1F, colour 15 on 1.
  s.printer.print("C");
  EXPECT_EQ(s.rows(), (Picture{"B         ", "C         ", "          "}));
  EXPECT_EQ(attrRows(s.grid, 2, 0, 1, 10), Picture{attrRun(0x1F, 10)});
  EXPECT_EQ(s.printer.row(), 3);
  // A full-width line on the bottom row scrolls once, not twice.
  s.printer.print("0123456789");
  EXPECT_EQ(s.rows(), (Picture{"C         ", "0123456789", "          "}));
}

TEST(TextPrinter, FormSurfaceDoesNotScrollAndLosesWhatFallsBelow) {
  SmallScreen s(false);
  for (std::string_view line : {"A", "B", "C", "D", "E"}) s.printer.print(line);
  EXPECT_EQ(s.rows(), (Picture{"A         ", "B         ", "C         "}));
}

TEST(TextPrinter, PrintNumberUsesTheNumericPrintForm) {
  SmallScreen s;
  s.printer.printNumber(7);
  s.printer.printNumber(-7);
  s.printer.printNumber(0);
  // The forms " 7 ", "-7 " and " 0 " take nine columns, so the tenth is still blank and nothing
  // has wrapped.
  EXPECT_EQ(s.rows()[0], " 7 -7  0  ");
  EXPECT_EQ(s.printer.row(), 1);
}

TEST(TextPrinter, NumberAfterErrorTextDecidesTheNextZone) {
  struct Case {
    long number;
    int zoneColumn;
  };
  // The text has 13 characters and ends before column 25. " 7 " moves the cursor to 28, from where
  // the next zone is 29; " 12 " moves it to 29, already a zone start, so the next is 43.
  const Case cases[] = {{7, 29}, {12, 43}, {123, 43}};
  for (const Case& c : cases) {
    CellGrid grid(kScreenRows, kScreenCols, kBlank);
    TextPrinter printer(grid);
    printer.locate(10, 12);
    printer.print("FATAL ERROR #", false);
    printer.printNumber(c.number);
    printer.nextZone();
    EXPECT_EQ(printer.column(), c.zoneColumn) << c.number;
    EXPECT_EQ(printer.row(), 10) << c.number;
  }
}

TEST(TextPrinter, ZoneGapIsBlanksInTheCurrentColour) {
  CellGrid grid(kScreenRows, kScreenCols, Cell{'.', 0x07});
  TextPrinter printer(grid);
  printer.color(14, 4);
  printer.print("AB", false);
  printer.nextZone();
  printer.print("C", false);
  EXPECT_EQ(textRows(grid, 0, 0, 1, 16), Picture{"AB            C."});
  // Two letters, a gap of 12 and the C make 15 cells in 0x4E, colour 14 on 4. The sixteenth keeps
  // its old dot and 07.
  EXPECT_EQ(attrRows(grid, 0, 0, 1, 16), Picture{attrRun(0x4E, 15) + "07"});
}

TEST(TextPrinter, NextZonePastTheLastOneEndsTheLine) {
  CellGrid grid(kScreenRows, kScreenCols, kBlank);
  TextPrinter printer(grid);
  printer.locate(3, 60);
  printer.nextZone();
  EXPECT_EQ(printer.column(), 71);
  // The zone after column 71 would start at 85, beyond the 80 columns.
  printer.nextZone();
  EXPECT_EQ(printer.row(), 4);
  EXPECT_EQ(printer.column(), 1);
}

TEST(TextPrinter, LocateOutsideTheGridIsAnIllegalFunctionCall) {
  CellGrid grid(kScreenRows, kScreenCols, kBlank);
  TextPrinter printer(grid);
  struct Case {
    int row, col;
  };
  const Case outside[] = {{0, 1}, {1, 0}, {26, 1}, {1, 81}, {-3, 40}};
  for (const Case& c : outside) {
    try {
      printer.locate(c.row, c.col);
      // Reached only if locate returns without throwing.
      ADD_FAILURE() << c.row << "," << c.col;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kIllegalFunctionCall);
    }
  }
  printer.locate(25, 80);
  // Filling the last cell must not scroll yet, or Z would have moved up a row.
  printer.print("Z", false);
  EXPECT_EQ(grid.at(24, 79).ch, 'Z');
}

TEST(TextPrinter, ClsFillsWithTheCurrentColourAndGoesHome) {
  SmallScreen s;
  s.printer.print("junk");
  s.printer.print("more junk");
  s.printer.color(7, 1);
  s.printer.cls();
  EXPECT_EQ(s.rows(), (Picture{"          ", "          ", "          "}));
  EXPECT_EQ(attrRows(s.grid, 0, 0, 3, 10), Picture(3, attrRun(0x17, 10)));
  s.printer.print("X", false);
  EXPECT_EQ(s.grid.at(0, 0), (Cell{'X', 0x17}));
}

}  // namespace
}  // namespace wayfarlex::testing
