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

}  // namespace
}  // namespace wayfarlex::testing
