// A search read from the sidecar must answer exactly as the scan of the listings: on random files
// with unreadable coordinates, damaged names, names in small letters and a short last listing,
// every kind of search gives the same marks, count, first and last match, last listing read,
// ending and error number with a matching sidecar beside the file as without one, and with one of
// the format before (the columns alone); and where an index works out the answer itself, it is
// the scan's.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "fixtures/random_search_files.h"
#include "listing/listing_index.h"
#include "query/indexed_answer.h"

namespace wayfarlex::testing {
namespace {

// The files: sizes from a few dozen listings to past two blocks of the columns, one with many
// places off the map, two whose indexes are built in short runs merged through temporary files,
// each with its seed, printed with any failure.
constexpr std::array<FileCase, 13> kFiles = {{{101, 50},
                                              {102, 7},
                                              {103, 333},
                                              {104, 1200},
                                              {105, 2500},
                                              {106, 4096},
                                              {107, 4097},
                                              {108, 3000},
                                              {109, 9000},
                                              {110, 800},
                                              {111, 5000, 0.3},
                                              {112, 3000, 0, 700},
                                              {113, 6000, 0.1, 1024}}};
constexpr int kSearchesPerFile = 60;

TEST(IndexedSearchProperty, EverySearchAnswersAsTheScan) {
  int failed = 0;
  int selecting = 0;
  int fromSidecar = 0;
  int fromIndex = 0;
  for (const FileCase& f : kFiles) {
    const SearchedFile file(f);
    const std::optional<ListingIndex> index = ListingIndex::open(file.open(), file.listingCount());
    ASSERT_TRUE(index.has_value());
    const std::optional<ListingIndex> columnsOnlyIndex =
        ListingIndex::open(file.open(Sidecar::kColumnsOnly), file.listingCount());
    ASSERT_TRUE(columnsOnlyIndex.has_value());
    EXPECT_EQ(columnsOnlyIndex->version(), 3U);
    std::mt19937 random(uint64_t{f.seed} * 7919U);
    for (int k = 0; k < kSearchesPerFile; ++k) {
      const Search search = randomSearch(random, file.listings());
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), search " + std::to_string(k) + ": " + search.words);
      const Answer scanned = file.scan(search);
      SidecarStatus status = SidecarStatus::kAbsent;
      const Answer indexed = file.search(search, Sidecar::kCurrent, &status);
      EXPECT_EQ(indexed, scanned) << firstDifferentMark(indexed, scanned);
      // A sidecar of the format before is read by its columns alone, to the same answer.
      SidecarStatus oldStatus = SidecarStatus::kAbsent;
      const Answer columnsOnly = file.search(search, Sidecar::kColumnsOnly, &oldStatus);
      EXPECT_EQ(columnsOnly, scanned) << "version 3: " << firstDifferentMark(columnsOnly, scanned);
      EXPECT_EQ(oldStatus, status);
      EXPECT_FALSE(indexedAnswer(search, *columnsOnlyIndex).has_value());
      if (const std::optional<IndexedAnswer> answer = indexedAnswer(search, *index)) {
        expectTheScansAnswer(*answer, scanned);
        ++fromIndex;
      }
      if (status == SidecarStatus::kMatches) ++fromSidecar;
      failed += scanned.end == QueryEnd::kFailed ? 1 : 0;
      selecting += scanned.matchCount > 0 ? 1 : 0;
    }
  }
  // The cases reach what they are for: searches that select, that end on an unreadable
  // listing, that read the sidecar, and that an index answers.
  EXPECT_GT(selecting, 100);
  EXPECT_GT(failed, 10);
  EXPECT_GT(fromSidecar, 300);
  EXPECT_GT(fromIndex, 100);
}

}  // namespace
}  // namespace wayfarlex::testing
