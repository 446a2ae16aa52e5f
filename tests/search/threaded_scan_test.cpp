// The geography search with its listings judged ahead on worker threads must come out exactly as
// with the scan judging every listing itself: the same marks, counts, errors at the same
// listing, and the same partial results after Esc.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

constexpr int16_t kEarlierMark = 7;  // left in MatchList by "an earlier search"

// Listings in and round the 10-mile box of Los Angeles, with a mix of subjects.
std::vector<FixtureListing> mixedListings(uint32_t seed, int count) {
  std::mt19937 random(seed);
  const std::vector<std::string> subjects = {"MUSEUM", "ZOO", "ART", "PARK"};
  std::vector<FixtureListing> listings;
  for (int n = 1; n <= count; ++n) {
    std::uniform_real_distribution<double> lat(33.8, 34.3);
    std::uniform_real_distribution<double> lon(117.9, 118.6);
    char latText[16];
    char lonText[16];
    std::snprintf(latText, sizeof latText, "%.4f", lat(random));
    std::snprintf(lonText, sizeof lonText, "%.4f", lon(random));
    FixtureListing listing = listingAt(latText, lonText, subjects[random() % subjects.size()]);
    if (random() % 5 == 0) listing.subject3 = "MUSEUM";
    listings.push_back(listing);
  }
  return listings;
}

struct Outcome {
  std::vector<int16_t> marks;
  int32_t matchCount = 0;
  int32_t firstMatch = 0;
  int32_t lastMatch = 0;
  int32_t recNum = 0;
  std::string fatalLine;  // the fatal screen's error line, or "" when none came
  bool optionsShown = false;

  bool operator==(const Outcome&) const = default;
};

// Runs the search on the file with `threads` workers judging ahead (0: none), in chunks of 4
// listings so that even a small file passes through many of them; Esc after `escAt` listings.
Outcome search(const std::vector<FixtureListing>& listings, int threads, int damagedListing = 0,
               int32_t escAt = 0) {
  SearchRun run(listings);
  if (damagedListing > 0) {
    // A zero byte in the longitude: below the offset, so it has no character (error 5).
    std::fstream file(run.dir() / "ROAMR.RL", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((damagedListing - 1) * kBlockSize + field::kLongitudeText.offset + 2);
    file.put('\0');
  }
  App& app = run.s.app();
  app.aheadThreads = threads;
  app.aheadChunkListings = 4;
  app.state.MatchList.assign(listings.size() + 1, kEarlierMark);
  if (escAt > 0) {
    run.s.backend().pushWhen([&] { return run.s.state().RecNum == escAt; }, keys::kEsc);
  }
  Criteria criteria = kLosAngelesMuseums;
  criteria.subject2 = "ZOO";
  run.start(criteria);
  const SharedState& st = run.s.state();
  Outcome outcome{st.MatchList, st.MatchCount, st.FirstMatch, st.LastMatch, st.RecNum, "", false};
  if (run.s.text(2, 11, 16).starts_with("FATAL ERROR")) outcome.fatalLine = run.s.text(2, 11, 50);
  outcome.optionsShown = run.s.app().find<Options>() != nullptr;
  return outcome;
}

TEST(ThreadedScan, GivesTheSameResultsAsTheSingleThreadedScan) {
  struct Case {
    uint32_t seed;
    int listings;
    int damagedListing;
    int32_t escAt;
  };
  // Whole scans, an error early, mid-chunk and at the last listing, and Esc before and after
  // the workers have run ahead of the scan.
  for (const Case c :
       {Case{1, 203, 0, 0}, Case{2, 64, 0, 0}, Case{3, 150, 2, 0}, Case{4, 150, 87, 0},
        Case{5, 150, 150, 0}, Case{6, 180, 0, 9}, Case{7, 180, 0, 121}, Case{8, 180, 140, 100}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::vector<FixtureListing> listings = mixedListings(c.seed, c.listings);
    // Only a listing that passes the subject test has its coordinates read.
    if (c.damagedListing > 0)
      listings[static_cast<size_t>(c.damagedListing - 1)].subject1 = "MUSEUM";
    const Outcome alone = search(listings, 0, c.damagedListing, c.escAt);
    for (const int threads : {1, 3}) {
      const Outcome ahead = search(listings, threads, c.damagedListing, c.escAt);
      EXPECT_EQ(ahead, alone) << threads << " threads";
    }
    if (c.damagedListing > 0 && (c.escAt == 0 || c.escAt > c.damagedListing)) {
      EXPECT_EQ(alone.recNum, c.damagedListing);
      EXPECT_TRUE(alone.fatalLine.starts_with("FATAL ERROR # 5 ")) << alone.fatalLine;
    }
    if (c.escAt > 0 && (c.damagedListing == 0 || c.escAt < c.damagedListing)) {
      EXPECT_EQ(alone.recNum, c.escAt);
      EXPECT_TRUE(alone.optionsShown);
      // Past the listing the scan stopped at, the earlier search's marks stay.
      for (size_t n = static_cast<size_t>(c.escAt) + 1; n < alone.marks.size(); ++n) {
        ASSERT_EQ(alone.marks[n], kEarlierMark) << n;
      }
    }
    if (c.escAt == 0 && c.damagedListing == 0) {
      EXPECT_GT(alone.matchCount, 0);
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
