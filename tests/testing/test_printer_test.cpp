/*
 * Sends statements to a TestPrinter with planned failures and checks which bytes reach the paper.
 * After a failure the same statement must be printed again: the printer goes on after the bytes it
 * already took, and it notes when a different statement comes instead.
 */
#include "testing/test_printer.h"

#include <gtest/gtest.h>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// Turns the exception into its number, with 0 for success; other exception types pass through.
int errorOf(TestPrinter& printer, std::string_view bytes) {
  try {
    printer.print(bytes);
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

TEST(TestPrinter, AFailedStatementPrintedAgainSendsOnlyWhatWasNotTaken) {
  TestPrinter printer;
  // Statement 2 fails twice with error 27 and takes 3 bytes each time, so the third try sends only
  // the rest, from the blank before "line".
  printer.failStatement({2, 27, 2, 3});
  int faults = 0;
  printer.onFault([&](const TestPrinter::Fault& fault) {
    ++faults;
    EXPECT_EQ(fault.errorNumber, 27);
  });
  printer.beginReport();
  EXPECT_EQ(errorOf(printer, "one\r\n"), 0);
  EXPECT_EQ(errorOf(printer, "second line\r\n"), 27);  // "sec" taken
  EXPECT_EQ(errorOf(printer, "second line\r\n"), 27);  // "ond" taken
  EXPECT_EQ(errorOf(printer, "second line\r\n"), 0);
  EXPECT_EQ(errorOf(printer, "three\r\n"), 0);
  printer.endReport();
  EXPECT_EQ(printer.bytes(), "one\r\nsecond line\r\nthree\r\n");
  EXPECT_EQ(printer.statements(),
            (std::vector<std::string>{"one\r\n", "second line\r\n", "three\r\n"}));
  EXPECT_EQ(faults, 2);
  EXPECT_EQ(printer.attempts(), 5);
  EXPECT_FALSE(printer.droppedAFailedStatement());
  EXPECT_EQ(printer.jobState(), TestPrinter::JobState::kEnded);
}

TEST(TestPrinter, ANewStatementAfterAFailureIsCaught) {
  TestPrinter printer;
  // Four bytes, "firs", are taken before error 25.
  printer.failStatement({1, 25, 1, 4});
  printer.beginReport();
  EXPECT_EQ(errorOf(printer, "first\r\n"), 25);
  EXPECT_EQ(errorOf(printer, "second\r\n"), 0);
  EXPECT_TRUE(printer.droppedAFailedStatement());
  EXPECT_EQ(printer.bytes(), "firssecond\r\n") << "what was taken stays on the paper";
}

}  // namespace
}  // namespace wayfarlex
