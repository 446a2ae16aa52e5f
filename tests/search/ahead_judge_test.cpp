#include "search/ahead_judge.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "fixtures/listing_fixture.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// A data file whose listing n carries n in its first four bytes, and a short tail after the
// last whole listing when `tailBytes` is nonzero.
RandomFile numberedFile(const TempDir& dir, int32_t count, int tailBytes = 0) {
  std::ofstream out(dir / "ROAMR.RL", std::ios::binary);
  std::array<char, kBlockSize> record{};
  for (int32_t n = 1; n <= count; ++n) {
    std::memcpy(record.data(), &n, sizeof n);
    out.write(record.data(), n == count && tailBytes > 0 ? tailBytes : kBlockSize);
  }
  out.close();
  return RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
}

int32_t numberOf(ListingBytes listing) {
  int32_t n = 0;
  std::memcpy(&n, listing.data(), sizeof n);
  return n;
}

// Every third listing is selected; listing `failAt` raises error 5.
struct EveryThird {
  int32_t failAt = 0;
  bool operator()(ListingBytes listing) const {
    const int32_t n = numberOf(listing);
    if (n == failAt) throw RuntimeError(err::kIllegalFunctionCall);
    return n % 3 == 0;
  }
};

TEST(AheadJudge, GivesEveryListingTheVerdictOfItsTestInOrder) {
  // Thread and chunk counts that leave a part-filled last chunk, a chunk per listing, more
  // workers than chunks, and the short tail listing.
  struct Case {
    int32_t count;
    int tailBytes;
    int threads;
    int32_t chunk;
  };
  for (const Case c : {Case{100, 0, 1, 7}, Case{100, 0, 3, 1}, Case{101, 600, 4, 8},
                       Case{5, 0, 6, 2}, Case{64, 0, 2, 64}}) {
    TempDir dir;
    const RandomFile file = numberedFile(dir, c.count, c.tailBytes);
    const ListingView view(file, listingCountForLength(file.lengthBytes()));
    ASSERT_EQ(view.listingCount(), c.count);
    ASSERT_TRUE(view.mapped());
    AheadJudge judge(view, EveryThird{}, c.threads, c.chunk);
    for (int32_t n = 1; n <= c.count; ++n) {
      ASSERT_EQ(judge(n), n % 3 == 0) << "listing " << n << " of " << c.count << ", " << c.threads
                                      << " threads, chunks of " << c.chunk;
    }
  }
}

TEST(AheadJudge, RaisesAnErrorOnlyWhenTheScanReachesItsListing) {
  for (const int threads : {1, 3}) {
    TempDir dir;
    const RandomFile file = numberedFile(dir, 50);
    const ListingView view(file, 50);
    AheadJudge judge(view, EveryThird{.failAt = 23}, threads, 4);
    for (int32_t n = 1; n < 23; ++n) ASSERT_EQ(judge(n), n % 3 == 0) << n;
    try {
      judge(23);
      FAIL() << "listing 23 must raise its error";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kIllegalFunctionCall);
    }
  }
}

TEST(AheadJudge, WorkersStayWithinTheRingAndStopWhenTheScanStops) {
  TempDir dir;
  const int32_t count = 10000;
  const RandomFile file = numberedFile(dir, count);
  const ListingView view(file, count);
  std::atomic<int32_t> furthest{0};
  struct Recording {
    std::atomic<int32_t>* furthest;
    bool operator()(ListingBytes listing) const {
      const int32_t n = numberOf(listing);
      int32_t seen = furthest->load();
      while (n > seen && !furthest->compare_exchange_weak(seen, n)) {
      }
      return false;
    }
  };
  const int threads = 3;
  const int32_t chunk = 10;
  {
    AheadJudge judge(view, Recording{&furthest}, threads, chunk);
    for (int32_t n = 1; n <= 100; ++n) judge(n);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Two chunks a worker: the chunk being read and the next ones are all the workers may hold.
    EXPECT_LE(furthest.load(), 100 + threads * 2 * chunk);
  }  // the scan stops here, as on Esc: the workers are gone when the judge is
  const int32_t atStop = furthest.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(furthest.load(), atStop);
  EXPECT_LT(atStop, count);
}

TEST(AheadThreads, NoneForASmallFileOrTwoCores) {
  EXPECT_EQ(aheadThreadsFor(100), 0);
  EXPECT_LE(aheadThreadsFor(10'000'000), kMaxAheadThreads);
  EXPECT_GE(aheadThreadsFor(10'000'000), 0);
  // Confined to two cores (taskset -c 0,1), the scan judges every listing itself.
  int confined = -1;
  std::thread([&confined] {
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    if (::sched_setaffinity(0, sizeof two, &two) == 0) confined = aheadThreadsFor(10'000'000);
  }).join();
  if (confined != -1) {
    EXPECT_EQ(confined, 0);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
