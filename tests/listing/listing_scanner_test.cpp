#include "listing/listing_scanner.h"

#include <gtest/gtest.h>

#include "fixtures/listing_fixture.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// The file loses all but 40 of its 300 listings after the scan has begun. Whatever the chunk,
// every listing handed out is the real one, read whole, and the scan stops with error 63 at the
// first listing it reads after the cut that is no longer there whole: never later than the end
// of the chunk in hand. A cut at the very end is caught at the last listing.
TEST(ListingScanner, AFileThatShrinksDuringTheScanIsErrorSixtyThreeAtTheFirstListingLost) {
  struct Case {
    int32_t largestChunk;
    int32_t cutAt;
    int32_t keep;
  };
  for (const Case& c : {Case{100, 10, 40}, Case{64, 10, 40}, Case{7, 39, 40}, Case{1, 299, 40},
                        Case{1, 300, 299}}) {
    SCOPED_TRACE(::testing::Message()
                 << "chunk " << c.largestChunk << ", cut at " << c.cutAt << " to " << c.keep);
    TempDir dir;
    writeDataFile(dir / "ROAMR.RL", numberedListings(300));
    RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
    ListingScanner scanner(file, c.largestChunk);
    int32_t failedAt = 0;
    int32_t n = 1;
    try {
      for (; n <= scanner.listingCount(); ++n) {
        if (n == c.cutAt) std::filesystem::resize_file(dir / "ROAMR.RL", c.keep * kBlockSize);
        const std::string name = decodeField(scanner.listing(n), field::kPlaceName);
        ASSERT_EQ(name, "PLACE " + std::to_string(n));
      }
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kBadRecordNumber);
      failedAt = n;
    }
    // Listings already in the chunk at the cut were read whole before it.
    const int32_t lastInHand = std::max(c.keep, c.cutAt - 1);
    EXPECT_GT(failedAt, c.keep);
    EXPECT_LE(failedAt, std::min(lastInHand + c.largestChunk, 300));
  }
}

TEST(ListingScanner, HandsOutTheSameBytesInChunksOfAnySize) {
  TempDir dir;
  std::vector<FixtureListing> listings = numberedListings(70);
  writeDataFile(dir / "ROAMR.RL", listings, std::vector<uint8_t>(600, 'Z'));
  RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  ListingScanner small(file, 1);
  ListingScanner large(file, 16);
  ASSERT_EQ(small.listingCount(), 71);
  std::array<uint8_t, kBlockSize> record{};
  for (int32_t n = 1; n <= 71; ++n) {
    file.readRecord(n, record, kStoredBlank);
    const ListingBytes a = small.listing(n);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), record.begin())) << n;
    const std::span<const uint8_t> run = large.listingsFrom(n, 71);
    ASSERT_GE(run.size(), size_t{kBlockSize});
    ASSERT_EQ(run.size() % kBlockSize, 0U);
    ASSERT_TRUE(std::equal(run.begin(), run.begin() + kBlockSize, record.begin())) << n;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
