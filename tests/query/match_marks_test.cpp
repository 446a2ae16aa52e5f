// The marks one bit a listing: what a run of verdicts sets, and walking the selected entries a
// word at a time, across word edges and to the very end.
#include "query/match_marks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace wayfarlex {
namespace {

TEST(MatchMarks, RunsSetWhatTheyJudgeAndTheSelectedAreWalkedInOrder) {
  std::mt19937 random(5);
  for (const size_t count : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{1000}}) {
    SCOPED_TRACE(count);
    MatchMarks marks;
    marks.reset(static_cast<int32_t>(count));
    std::vector<uint8_t> verdicts(count);
    for (uint8_t& v : verdicts) v = static_cast<uint8_t>(random() % 5 == 0);
    verdicts.back() = 1;  // the last entry, on a word edge or not
    // Runs of every length from 1, split where they fall.
    for (size_t first = 1, length = 1; first <= count; first += length, ++length) {
      const size_t take = std::min(length, count - first + 1);
      marks.markRun(first, std::span<const uint8_t>(verdicts.data() + first - 1, take));
    }
    std::vector<size_t> expected;
    for (size_t n = 1; n <= count; ++n) {
      EXPECT_EQ(marks[n], verdicts[n - 1] != 0 ? MatchMarks::kSelected : MatchMarks::kNotSelected);
      if (verdicts[n - 1] != 0) expected.push_back(n);
    }
    std::vector<size_t> walked;
    for (size_t n = marks.nextSelected(0); n < marks.size(); n = marks.nextSelected(n + 1)) {
      walked.push_back(n);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(marks.nextSelected(marks.size()), marks.size());
  }
}

}  // namespace
}  // namespace wayfarlex
