/*
 * Serves listings from one reused buffer, refilled from the requested listing onward whenever a
 * request falls outside the block held.
 */
#include "search/listing_scanner.h"

#include <algorithm>

#include "platform/runtime_error.h"

namespace wayfarlex {

ListingScanner::ListingScanner(const RandomFile& file, int32_t listingsPerBlock)
    : file_(file),
      count_(listingCountForLength(file.lengthBytes())),
      perBlock_(std::max<int32_t>(1, listingsPerBlock)) {}

void ListingScanner::fill(int32_t first) {
  // The last block is cut to what remains: with 5000 listings, a fill from 4097 wants 904.
  const int32_t want = std::min(perBlock_, count_ - first + 1);
  buffer_.resize(static_cast<size_t>(perBlock_) * kBlockSize);
  const size_t bytes = static_cast<size_t>(want) * kBlockSize;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * kBlockSize;
  const size_t got = file_.readAt(offset, std::span<uint8_t>(buffer_.data(), bytes));
  // Up to half a listing may be missing; the fill below pads it.
  if (got + kBlockSize / 2 < bytes) {
    // The file shrank under us: the listings it promised are gone.
    throw RuntimeError(err::kBadRecordNumber);
  }
  std::fill(buffer_.begin() + static_cast<ptrdiff_t>(got),
            buffer_.begin() + static_cast<ptrdiff_t>(bytes), kStoredBlank);
  first_ = first;
  loaded_ = want;
}

ListingBytes ListingScanner::listing(int32_t n) {
  if (n < 1 || n > count_) {
    throw RuntimeError(err::kBadRecordNumber);
  }
  // With 4096 per block, 4097 after 1 loads a new block; going back to 4096 reloads from there.
  if (first_ == 0 || n < first_ || n >= first_ + loaded_) {
    fill(n);
  }
  return ListingBytes(buffer_.data() + static_cast<size_t>(n - first_) * kBlockSize, kBlockSize);
}

}  // namespace wayfarlex
