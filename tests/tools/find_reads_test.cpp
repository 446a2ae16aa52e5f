#include "roamr-data/commands/find_reads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "fixtures/scratch_files.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// A file of `count` listings, listing n's bytes all n % 251, the last one short.
RandomFile listingsFile(const TempDir& dir, int32_t count) {
  std::ofstream out(dir / "DATA", std::ios::binary);
  for (int32_t n = 1; n <= count; ++n) {
    const std::string bytes(n == count ? kBlockSize - 9 : kBlockSize, static_cast<char>(n % 251));
    out << bytes;
  }
  out.close();
  return RandomFile::open(dir.path(), "DATA", kBlockSize);
}

// Listings in a scattered order, more than the reader holds at once, read back as each is.
TEST(QueuedListingReader, HandsOutEachListingOfTheOrderAsItWasRead) {
  TempDir dir;
  const RandomFile file = listingsFile(dir, 700);
  std::vector<int32_t> order;
  for (int32_t k = 0; k < 700; ++k) order.push_back(k * 383 % 700 + 1);
  size_t ahead = 0;
  data::QueuedListingReader reader(
      file, [&] { return ahead < order.size() ? order[ahead++] : int32_t{0}; });
  for (const int32_t n : order) {
    const ListingBytes bytes = reader.read(n);
    const auto expected = static_cast<uint8_t>(n % 251);
    EXPECT_EQ(bytes.front(), expected) << n;
    // The short last listing is filled with stored blanks.
    EXPECT_EQ(bytes.back(), n == 700 ? kStoredBlank : expected) << n;
  }
  // Past the order, or out of it, a listing is read on the spot.
  EXPECT_EQ(reader.read(5).front(), 5);
}

TEST(QueuedListingReader, FailsAtTheListingThatCannotBeReadAndStopsWhenLeft) {
  TempDir dir;
  const RandomFile file = listingsFile(dir, 20);
  const std::vector<int32_t> order = {3, 30, 4};
  size_t ahead = 0;
  std::optional<data::QueuedListingReader> reader;
  reader.emplace(file, [&] { return ahead < order.size() ? order[ahead++] : int32_t{0}; });
  EXPECT_EQ(reader->read(3).front(), 3);
  try {
    reader->read(30);
    ADD_FAILURE() << "listing 30 of 20 was read";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), err::kBadRecordNumber);
  }
  EXPECT_EQ(reader->read(4).front(), 4);
  // Left with listings still to come, it stops without reading them all.
  std::vector<int32_t> endless(100000, 1);
  size_t next = 0;
  reader.emplace(file, [&] { return next < endless.size() ? endless[next++] : int32_t{0}; });
  EXPECT_EQ(reader->read(1).front(), 1);
  reader.reset();
  EXPECT_LT(next, endless.size());
}

}  // namespace
}  // namespace wayfarlex::testing
