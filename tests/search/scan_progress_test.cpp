#include "search/scan_progress.h"

#include <gtest/gtest.h>

#include "platform/screen/cell_grid.h"
#include "platform/screen/text_printer.h"

namespace wayfarlex::testing {
namespace {

// The figures must leave exactly the cells that printing both numbers afresh would leave.
TEST(ScanFigures, CellsMatchPrintingTheNumbersEachTime) {
  CellGrid quick(25, 80);
  CellGrid plain(25, 80);
  TextPrinter quickOut(quick);
  TextPrinter plainOut(plain);
  quickOut.color(15, 1);
  plainOut.color(15, 1);
  ScanFigures figures(quickOut, 19, 45);
  const int32_t total = 12000;
  int32_t count = 0;
  for (int32_t recNum = 1; recNum <= total; ++recNum) {
    figures.show(recNum, total, count);
    plainOut.locate(19, 45);
    plainOut.printNumber(percentSearched(recNum, total));
    plainOut.locate(20, 45);
    plainOut.printNumber(count);
    ASSERT_EQ(quick, plain) << "listing " << recNum << ", count " << count;
    // Mostly one more, now and then a jump, as a scan's count goes.
    count += recNum % 97 == 0 ? 1000 : (recNum % 3 == 0 ? 1 : 0);
  }
}

// The largest file the listing numbers allow: the figures at its first, middle and last listings
// (the sanitizer build catches any arithmetic that passes 32 bits on the way).
TEST(ScanFigures, HoldForTheLargestListingCount) {
  CellGrid quick(25, 80);
  CellGrid plain(25, 80);
  TextPrinter quickOut(quick);
  TextPrinter plainOut(plain);
  ScanFigures figures(quickOut, 19, 45);
  const int32_t total = INT32_MAX;
  for (const int32_t recNum : {1, 2, total / 200, total / 2, total - 1, total}) {
    figures.show(recNum, total, 0);
    plainOut.locate(19, 45);
    plainOut.printNumber(percentSearched(recNum, total));
    plainOut.locate(20, 45);
    plainOut.printNumber(0);
    ASSERT_EQ(quick, plain) << "listing " << recNum;
  }
  EXPECT_EQ(percentSearched(total, total), 100);
}

}  // namespace
}  // namespace wayfarlex::testing
