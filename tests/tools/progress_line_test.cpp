#include "roamr-data/base/progress_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace wayfarlex::testing {
namespace {

using std::chrono::milliseconds;
using ::testing::IsEmpty;

// A clock the test moves by hand.
struct HandClock {
  std::chrono::steady_clock::time_point now{};
  data::ProgressLine::Clock reader() {
    return [this] { return now; };
  }
};

TEST(ProgressLine, TellsTheShareThePlacesAndTheRate) {
  std::ostringstream terminal;
  HandClock clock;
  const data::ProgressLine line(terminal, true, "big.csv", 2000, "read", clock.reader());
  struct Case {
    uint64_t done;
    int64_t places;
    double seconds;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, 0, "roamr-data: big.csv: 0% read, 0 listings"},
      {999, 1, 0.5, "roamr-data: big.csv: 49% read, 1 listing"},
      {1000, 1234567, 2, "roamr-data: big.csv: 50% read, 1,234,567 listings, 617,284 a second"},
      {2000, 4000000, 4, "roamr-data: big.csv: 100% read, 4,000,000 listings, 1,000,000 a second"},
      // A file that grows while it is read stays at 100.
      {2500, 10, 10, "roamr-data: big.csv: 100% read, 10 listings, 1 a second"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line.text(c.done, c.places, c.seconds), c.text);
  }
  // Standard input has no size: the share is left out.
  const data::ProgressLine piped(terminal, false, "-", 0, "read", clock.reader());
  EXPECT_EQ(piped.text(5000, 30, 3), "roamr-data: -: 30 listings, 10 a second");
}

// Drawn at the start, then only after the interval has passed, whatever the number of steps;
// cleared before a message and at the end, so the terminal is left with a clean line.
TEST(ProgressLine, DrawsAtTheStartThenAtMostFiveTimesASecondAndClearsAtTheEnd) {
  std::ostringstream terminal;
  HandClock clock;
  {
    data::ProgressLine line(terminal, true, "x.RL", 100000, "written", clock.reader());
    EXPECT_EQ(terminal.str(), "\rroamr-data: x.RL: 0% written, 0 listings\x1B[K");
    terminal.str("");
    for (int n = 1; n <= 5120; ++n) line.advance(static_cast<uint64_t>(n), n);
    EXPECT_THAT(terminal.str(), IsEmpty()) << "no time has passed";
    clock.now += milliseconds(250);
    // The clock is looked at every 256 steps.
    for (int n = 5121; n <= 5376; ++n) line.advance(static_cast<uint64_t>(n), n);
    EXPECT_EQ(terminal.str(), "\rroamr-data: x.RL: 5% written, 5,376 listings\x1B[K");
    terminal.str("");
    line.clear();
    EXPECT_EQ(terminal.str(), "\r\x1B[K");
    terminal.str("");
    line.clear();
    EXPECT_THAT(terminal.str(), IsEmpty()) << "cleared once";
    // After a message the line comes back at the next step.
    line.advance(6000, 6000);
    EXPECT_EQ(terminal.str(), "\rroamr-data: x.RL: 6% written, 6,000 listings\x1B[K");
    terminal.str("");
  }
  EXPECT_EQ(terminal.str(), "\r\x1B[K");
}

// A line wider than the terminal would wrap, and the next one could not be written over it; a
// name with control codes could move the cursor.
TEST(ProgressLine, FitsTheTerminalWidthAndShowsNamesAsPrintableText) {
  std::ostringstream terminal;
  HandClock clock;
  data::ProgressLine line(terminal, true, "caf\xC3\xA9\r\x1B[2J.csv", 0, "read", clock.reader());
  line.setColumns(30);
  line.clear();
  terminal.str("");
  line.advance(10, 12345);
  // 29 characters: the last column stays free.
  EXPECT_EQ(terminal.str(), "\rroamr-data: caf\xC3\xA9\xE2\x99\xAA\xE2\x86\x90[2J.csv: 12\x1B[K");
}

TEST(ProgressLine, NotShownDrawsNothing) {
  std::ostringstream terminal;
  HandClock clock;
  {
    data::ProgressLine line(terminal, false, "x.RL", 10, "read", clock.reader());
    for (int n = 1; n <= 1000; ++n) {
      clock.now += milliseconds(300);
      line.advance(static_cast<uint64_t>(n), n);
    }
    line.clear();
  }
  EXPECT_THAT(terminal.str(), IsEmpty());
}

}  // namespace
}  // namespace wayfarlex::testing
