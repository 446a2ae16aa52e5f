// The scan engine with an index's answer: the same verdicts listing by listing as run by run,
// the runs that hold nothing passed whole, and the error raised at the answer's listing.

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/listing_fixture.h"
#include "listing/listing_scanner.h"
#include "query/scan_engine.h"
#include "query/selection.h"

namespace wayfarlex::testing {
namespace {

// A test whose answer is given; it never has to judge a listing.
struct AnsweredTest {
  static constexpr bool kReadsEntries = true;
  static constexpr bool kReadsNames = false;
  std::optional<IndexedAnswer> answer;
  bool operator()(ListingBytes /*listing*/) const {
    ADD_FAILURE() << "a listing was read";
    return false;
  }
  bool readsSidecar() const { return true; }
  bool judgeEntries(std::span<const IndexEntry> /*entries*/, const uint8_t* /*names*/,
                    uint8_t* /*verdicts*/) const {
    ADD_FAILURE() << "the column was read";
    return false;
  }
  [[noreturn]] void raise() const { throw RuntimeError(err::kIllegalFunctionCall); }
  std::optional<IndexedAnswer> answerFromIndex(const ListingIndex& /*index*/) const {
    return answer;
  }
};

constexpr int32_t kListings = 9000;

class AnsweredScan : public ::testing::Test {
 protected:
  AnsweredScan() {
    writeDataFile(dir_ / "ROAMR.RL", numberedListings(kListings));
    const std::optional<std::vector<uint8_t>> sidecar = listingIndexBytes(dir_ / "ROAMR.RL");
    std::ofstream(dir_ / "ROAMR.RLX", std::ios::binary)
        .write(reinterpret_cast<const char*>(sidecar->data()),
               static_cast<std::streamsize>(sidecar->size()));
  }

  struct Result {
    Selection selection;
    int32_t recNum = 0;
    bool failed = false;
    int calls = 0;
  };

  // As runQuery drives the engine: runs passed where it can, else judged.
  Result runPassing(const IndexedAnswer& answer) { return run(answer, true); }
  // One listing at a time, as a scan does while keys wait.
  Result runOneByOne(const IndexedAnswer& answer) { return run(answer, false); }

 private:
  Result run(const IndexedAnswer& answer, bool passing) {
    const RandomFile data = RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize);
    ListingScanner scanner(data);
    std::optional<ListingIndex> index = ListingIndex::open(data, kListings);
    EXPECT_TRUE(index.has_value());
    ScanEngine engine(scanner, AnsweredTest{answer}, std::move(index));
    EXPECT_TRUE(engine.answersFromIndex());
    Result result;
    result.selection.startScan(kListings);
    try {
      while (result.recNum < kListings) {
        const int32_t n = result.recNum + 1;
        ++result.calls;
        const int32_t through = passing ? engine.unselectedThrough(n, kListings) : n - 1;
        if (through >= n) {
          result.recNum = through;
          continue;
        }
        result.recNum = n;
        const std::span<const uint8_t> verdicts = engine.judge(n, passing ? kListings : n);
        result.selection.markRun(n, verdicts);
        result.recNum = n + static_cast<int32_t>(verdicts.size()) - 1;
      }
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kIllegalFunctionCall);
      result.failed = true;
    }
    return result;
  }

  TempDir dir_;
};

TEST_F(AnsweredScan, MarksTheAnswerPassingWhatHoldsNothingAndFailsAtItsListing) {
  struct Case {
    IndexedAnswer answer;
    int32_t recNum;
  };
  // Nothing, runs across blocks of the sidecar, the first and the last listing, an error
  // before anything, amid the selected and at the last listing.
  const std::vector<Case> cases = {
      {{{}, std::nullopt}, kListings},
      {{{1, 2, 3, 4095, 4096, 4097, 4098, 8999, 9000}, std::nullopt}, kListings},
      {{{}, 1}, 1},
      {{{5, 6, 4100}, 4101}, 4101},
      {{{5, 6, 4100}, kListings}, kListings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answer.selected) + " failing at " +
                 std::to_string(c.answer.failAt.value_or(0)));
    const Result passing = runPassing(c.answer);
    const Result oneByOne = runOneByOne(c.answer);
    Selection expected;
    expected.startScan(kListings);
    for (const int32_t n : c.answer.selected) expected.mark(n, true);
    for (const Result* result : {&passing, &oneByOne}) {
      EXPECT_EQ(result->selection.MatchList, expected.MatchList);
      EXPECT_EQ(result->selection.MatchCount, expected.MatchCount);
      EXPECT_EQ(result->selection.FirstMatch, expected.FirstMatch);
      EXPECT_EQ(result->selection.LastMatch, expected.LastMatch);
      EXPECT_EQ(result->recNum, c.recNum);
      EXPECT_EQ(result->failed, c.answer.failAt.has_value());
    }
    // Passing costs a call or two a run of selected listings, not one a listing.
    EXPECT_LE(passing.calls, 2 * static_cast<int>(c.answer.selected.size()) + 2);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
