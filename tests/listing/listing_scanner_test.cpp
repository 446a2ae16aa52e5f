#include "listing/listing_scanner.h"

#include <gtest/gtest.h>

#include "fixtures/listing_fixture.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// The file loses all but 40 of its 300 listings after the scan has begun. In either access mode
// the scan stops with error 63 within a listing or two of the new end (listing 41 shares its
// first page with the file's last bytes, which the kernel fills up with zeros), and the listings
// before it are the real ones. The last listing of a scan is read afresh, so a cut at the very
// end is caught too.
TEST(ListingScanner, AFileThatShrinksDuringTheScanIsErrorSixtyThree) {
  struct Case {
    ListingScanner::Access access;
    int32_t perBlock;
    int32_t cutAt;
    int32_t firstFailure;  // the range in which the scan must notice
    int32_t lastFailure;
  };
  const Case cases[] = {{ListingScanner::Access::kMapped, 1000, 10, 41, 43},
                        {ListingScanner::Access::kMapped, 64, 10, 41, 43},
                        {ListingScanner::Access::kRead, 64, 10, 41, 65},
                        {ListingScanner::Access::kMapped, 1000, 299, 299, 299},
                        {ListingScanner::Access::kMapped, 1000, 300, 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "per block " << c.perBlock << ", cut at " << c.cutAt);
    TempDir dir;
    writeDataFile(dir / "ROAMR.RL", numberedListings(300));
    RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
    ListingScanner scanner(file, c.perBlock, c.access);
    int32_t failedAt = 0;
    int32_t n = 1;
    try {
      for (; n <= scanner.listingCount(); ++n) {
        if (n == c.cutAt) std::filesystem::resize_file(dir / "ROAMR.RL", 40 * kBlockSize);
        // Read as the data tool reads, without stopping at bytes that decode to nothing: past
        // the file's new end, within its last page, the kernel shows zero bytes.
        std::string name;
        int firstBad = 0;
        decodeFieldLenient(name, scanner.listing(n), field::kPlaceName, '?', firstBad);
        scanner.confirmWhole();
        if (n <= 40) {
          ASSERT_EQ(name, "PLACE " + std::to_string(n));
        }
      }
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kBadRecordNumber);
      failedAt = n;
    }
    EXPECT_GE(failedAt, c.firstFailure);
    EXPECT_LE(failedAt, c.lastFailure);
  }
}

TEST(ListingScanner, HandsOutTheSameBytesMappedOrRead) {
  TempDir dir;
  std::vector<FixtureListing> listings = numberedListings(70);
  writeDataFile(dir / "ROAMR.RL", listings, std::vector<uint8_t>(600, 'Z'));
  RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  ListingScanner mapped(file, 16, ListingScanner::Access::kMapped);
  ListingScanner read(file, 16, ListingScanner::Access::kRead);
  ASSERT_EQ(mapped.listingCount(), 71);
  std::array<uint8_t, kBlockSize> record{};
  for (int32_t n = 1; n <= 71; ++n) {
    file.readRecord(n, record, kStoredBlank);
    const ListingBytes a = mapped.listing(n);
    const ListingBytes b = read.listing(n);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), record.begin())) << n;
    ASSERT_TRUE(std::equal(b.begin(), b.end(), record.begin())) << n;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
