/*
 * Makes one statement of a printed report fail and checks how the run recovers or ends. Each test
 * sets the fault before it starts the report, because printing begins within the start; the run
 * then stands at the printer box or at the fatal screen until the test presses a key or sends a
 * signal. Recovery is judged against the bytes of the same report printed without a fault,
 * cancelling by the job state, the open files and the exit status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/report_run.h"

namespace wayfarlex::testing {
namespace {

// Statement 8 of the report is the first listing's first description line (after the four
// header lines, the name, the street and the city line).
constexpr int kFirstDescriptionLine = 8;
const std::string kDescription1 = "    Line 1 of the description.\r\n";

// A run of its own with the same listings and selection, so the expected bytes owe nothing to the
// run that fails.
std::string faultFreeReport() {
  ReportRun run(fullListings(3));
  run.start(selecting({1, 2, 3}));
  return run.s.printer().bytes();
}

// The caller passes 26 characters; the two bars bring them to the box's 28 columns.
std::string boxLine(std::string inside) { return "\xBA" + inside + "\xBA"; }

TEST(ReportPrinterProblem, TheBoxComesUpOverTheProgressScreenAndAKeyPrintsTheLineOnce) {
  const std::string expected = faultFreeReport();
  struct Case {
    int errorNumber;
    Key key;
  };
  // Each error that brings up the box is paired with a different sort of key: Enter, a character
  // and an extended key.
  for (const Case& c :
       {Case{27, keys::kEnter}, Case{25, charKey('y')}, Case{24, extendedKey(scan::kF1)}}) {
    SCOPED_TRACE(c.errorNumber);
    ReportRun run(fullListings(3));
    // The statement fails once, after 9 of its bytes were taken. The comparison with the
    // fault-free report shows that those bytes end up on the paper once.
    run.s.printer().failStatement({kFirstDescriptionLine, c.errorNumber, 1, 9});
    run.start(selecting({1, 2, 3}));
    Scenario& s = run.s;
    ASSERT_FALSE(s.ended());
    EXPECT_EQ(s.speaker().tones(), sirenTones());

    // Rows and columns from 1: the box at row 17, column 25, black on red.
    auto text = [&](int row, int col, int width) { return s.text(row - 1, col - 1, width); };
    EXPECT_EQ(text(17, 25, 28), "\xC9" + std::string(26, '\xCD') + "\xBB");
    EXPECT_EQ(text(18, 25, 28), boxLine("    PRINTER PROBLEM       "));
    EXPECT_EQ(text(19, 25, 28), boxLine(" Please fix printer, then "));
    EXPECT_EQ(text(20, 25, 28), boxLine(" press a key to continue. "));
    EXPECT_EQ(text(21, 25, 28), boxLine(" Or hit <Esc> to exit.    "));
    EXPECT_EQ(text(22, 25, 28), "\xC8" + std::string(26, '\xCD') + "\xBC");
    for (int col = 25; col <= 52; ++col) EXPECT_EQ(s.attr(17 - 1, col - 1), makeAttr(0, 4));
    // Over the progress screen, which is still there around it.
    EXPECT_EQ(text(15, 30, 20), "Printing # 1  of  3 ");
    EXPECT_EQ(text(22, 1, 1), "\xB3");
    // Columns 53 to 80: 27 blanks, then the right edge of the frame.
    EXPECT_EQ(text(22, 53, 28), std::string(27, ' ') + "\xB3");

    s.press(c.key);
    // The report went on to its end; where the box stood the frame's blue is back.
    ASSERT_FALSE(s.ended());
    EXPECT_TRUE(s.app().isLoaded(FormId::kOptions));
    const CellGrid screen = s.app().runtime.textScreen();
    for (int row = 17; row <= 22; ++row) {
      // Columns 25 to 53, one more than the box is wide.
      EXPECT_EQ(screen.text(row - 1).substr(24, 29), std::string(29, ' ')) << row;
      for (int col = 25; col <= 53; ++col) {
        ASSERT_EQ(screen.at(row - 1, col - 1).attr, makeAttr(15, 1)) << row << "," << col;
      }
    }
    EXPECT_EQ(s.printer().bytes(), expected);
    const std::vector<std::string> statements = s.printer().statements();
    // The three listings share this description line, so three copies mean one for each listing
    // and none from the retry.
    EXPECT_EQ(std::count(statements.begin(), statements.end(), kDescription1), 3);
    // The failed try counts as an attempt but adds no statement to the list.
    EXPECT_EQ(s.printer().attempts(), static_cast<int>(statements.size()) + 1);
  }
}

TEST(ReportPrinterProblem, APrinterThatKeepsFailingBringsTheBoxBackEachTime) {
  ReportRun run(fullListings(3));
  run.s.printer().failStatement({kFirstDescriptionLine, 25, 2, 3});
  run.start(selecting({1, 2, 3}));
  Scenario& s = run.s;
  EXPECT_TRUE(s.shows("PRINTER PROBLEM"));
  s.press(charKey(0x13));
  // Seven statements printed and the eighth tried once. Had the key answered the box, a ninth
  // attempt would show here.
  EXPECT_EQ(s.printer().attempts(), 8) << "Ctrl+S is captured: it neither pauses nor answers";
  s.press(keys::kEnter);
  EXPECT_TRUE(s.shows("PRINTER PROBLEM")) << "the second failure shows the box again";
  EXPECT_EQ(s.speaker().tones().size(), 2 * sirenTones().size());
  s.press(keys::kEnter);
  EXPECT_FALSE(s.shows("PRINTER PROBLEM"));
  EXPECT_EQ(s.printer().faultsRaised(), 2);
  EXPECT_EQ(s.printer().bytes(), faultFreeReport());
}

TEST(ReportPrinterProblem, EscOrCtrlCInTheBoxCancelsTheJobAndEndsTheProgram) {
  for (const Key& key : {keys::kEsc, keys::kCtrlC}) {
    SCOPED_TRACE(key.code);
    ReportRun run(fullListings(3));
    // Twenty statements further on, so the job is cancelled with part of the report already
    // printed.
    run.s.printer().failStatement({kFirstDescriptionLine + 20, 27, 1, 0});
    run.start(selecting({1, 2, 3}));
    run.s.press(key);
    ASSERT_TRUE(run.s.ended());
    EXPECT_EQ(run.s.exitStatus(), 0);
    EXPECT_EQ(run.s.printer().jobState(), TestPrinter::JobState::kAbandoned);
    EXPECT_FALSE(run.s.app().files.anyOpen());
    EXPECT_FALSE(run.s.app().isLoaded(FormId::kOptions));
    EXPECT_FALSE(run.s.shows("PRINTER PROBLEM"));
    EXPECT_FALSE(run.s.shows("Printing"));
  }
}

TEST(ReportPrinterProblem, AnyOtherPrinterErrorIsFatal) {
  ReportRun run(fullListings(3));
  run.s.printer().failStatement({kFirstDescriptionLine, 57, 1, 0});
  run.start(selecting({1, 2, 3}));
  Scenario& s = run.s;
  EXPECT_FALSE(s.shows("PRINTER PROBLEM"));
  // The 17 characters of the message and 14 blanks make up the 31 columns read.
  EXPECT_EQ(s.text(2, 11, 31), "FATAL ERROR # 57 " + std::string(14, ' '));
  EXPECT_TRUE(s.shows("RecNum%  1 "));
  EXPECT_TRUE(s.shows("ERROR LOCATION = OUTPRINT-other"));
  EXPECT_EQ(s.printer().jobState(), TestPrinter::JobState::kAbandoned);
  s.press(keys::kEnter);
  EXPECT_EQ(s.exitStatus(), 1);
}

TEST(ReportPrinterProblem, ASignalWhileTheBoxWaitsCancelsTheJob) {
  ReportRun run(fullListings(3));
  run.s.printer().failStatement({kFirstDescriptionLine, 24, 1, 0});
  run.start(selecting({1, 2, 3}));
  run.s.backend().push(SignalEvent{15});
  // The signal goes straight into the backend's queue, so the run has to settle before its exit
  // status is read.
  ASSERT_TRUE(run.s.settle());
  EXPECT_EQ(run.s.exitStatus(), 128 + 15);
  EXPECT_EQ(run.s.printer().jobState(), TestPrinter::JobState::kAbandoned);
  EXPECT_FALSE(run.s.app().files.anyOpen());
}

}  // namespace
}  // namespace wayfarlex::testing
