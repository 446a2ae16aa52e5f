#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "listing/listing_view.h"
#include "platform/system/runtime_error.h"
#include "search/verdict_ring.h"

namespace wayfarlex {

// A scan's listing test run ahead of the scan on worker threads: `judge(n)` gives the verdict
// on listing n, for n = 1, 2, 3, ... in order, exactly as `test(view.listing(n))` would, and
// raises a test's error when n reaches the listing that raised it. Each worker has its own copy
// of the test, so a test may keep scratch space but must share nothing it writes.
template <class Test>
class AheadJudge {
 public:
  AheadJudge(const ListingView& view, const Test& test, int threads,
             int32_t chunkListings = kAheadChunkListings)
      : view_(view),
        tests_(static_cast<size_t>(std::max(threads, 1)), test),
        ring_(view.listingCount(), threads, chunkListings,
              [this](int worker, int32_t first, std::span<uint8_t> verdicts,
                     std::exception_ptr& error) {
                return judgeChunk(tests_[static_cast<size_t>(worker)], first, verdicts, error);
              }) {}

  bool operator()(int32_t n) { return ring_.verdict(n); }
  std::span<const uint8_t> ready(int32_t n, int32_t last) { return ring_.ready(n, last); }

 private:
  int32_t judgeChunk(Test& test, int32_t first, std::span<uint8_t> verdicts,
                     std::exception_ptr& error) {
    const auto count = static_cast<int32_t>(verdicts.size());
    int32_t judged = 0;
    try {
      for (; judged < count; ++judged) {
        view_.prefetch(first + judged + kPrefetchAhead);
        verdicts[static_cast<size_t>(judged)] = test(view_.listing(first + judged)) ? 1 : 0;
        // The file shrank under the scan: the listing just read was partly not there.
        if (view_.cut()) throw RuntimeError(err::kBadRecordNumber);
      }
    } catch (...) {
      error = std::current_exception();
    }
    view_.release(first, count);
    return judged;
  }

  static constexpr int32_t kPrefetchAhead = 16;

  const ListingView& view_;
  std::vector<Test> tests_;
  VerdictRing ring_;  // last: it stops the workers before the tests go
};

}  // namespace wayfarlex
