#pragma once

#include <cstdint>
#include <vector>

#include "platform/random_file.h"
#include "search/listing_record.h"

namespace wayfarlex {

// Reads a data file front to back in large blocks and hands out one listing at a time, so a
// scan costs little more than reading the file. Memory stays the same for any file size.
class ListingScanner {
 public:
  static constexpr int32_t kListingsPerBlock = 4096;  // about 4 MB

  explicit ListingScanner(const RandomFile& file, int32_t listingsPerBlock = kListingsPerBlock);

  int32_t listingCount() const { return count_; }
  // Listing n, 1 <= n <= listingCount(); fastest when asked in order. A short last listing is
  // filled up with stored blanks.
  ListingBytes listing(int32_t n);

 private:
  void fill(int32_t first);

  const RandomFile& file_;
  int32_t count_;
  int32_t perBlock_;
  std::vector<uint8_t> buffer_;
  int32_t first_ = 0;  // listing number of the buffer's first listing; 0 when empty
  int32_t loaded_ = 0;
};

}  // namespace wayfarlex
