#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// Hands out the listings of a data file front to back, read in order a chunk at a time, so that
// the kernel's read-ahead keeps the disk busy. What the page cache holds comes at once; a read
// that must wait for the storage is sized to it: it grows while reads come back at once and
// shrinks when they take long, so a caller that polls the keyboard between chunks is never kept
// waiting long, however slow the file. A short last
// listing is filled up with stored blanks. A file that shrinks during the scan is error 63 at the
// first listing that is no longer there whole.
class ListingScanner {
 public:
  static constexpr int32_t kLargestChunk = 1024;  // about 1 MB
  static constexpr int32_t kSmallestChunk = 16;

  explicit ListingScanner(const RandomFile& file, int32_t largestChunk = kLargestChunk);

  int32_t listingCount() const { return count_; }
  // The listings from n on that are at hand, one after another (a multiple of kBlockSize bytes):
  // at least listing n, at most `most` of them, and nothing that needs a second read.
  // 1 <= n <= listingCount().
  std::span<const uint8_t> listingsFrom(int32_t n, int32_t most) {
    if (n < first_ || n >= first_ + loaded_) fill(n);
    const int32_t count = std::min(most, first_ + loaded_ - n);
    return {buffer_.get() + static_cast<size_t>(n - first_) * kBlockSize,
            static_cast<size_t>(count) * kBlockSize};
  }
  // Listing n; fastest when asked in order.
  ListingBytes listing(int32_t n) { return ListingBytes(listingsFrom(n, 1).data(), kBlockSize); }

 private:
  void fill(int32_t n);
  // After a read from the storage of `count` listings (`bytes`) that took `took`: the size of
  // the next one, and whether the kernel reads ahead.
  void sizeNextRead(int32_t count, size_t bytes, std::chrono::steady_clock::duration took);
  void setReadAhead(bool on);
  // The first `count` listings are in the buffer, `bytes` of them read: the rest stored blanks.
  void padLoaded(int32_t count, size_t bytes);

  struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t{kPageSize}); }
  };
  // Page-aligned: the kernel copies into a misaligned buffer several times more slowly.
  static constexpr size_t kPageSize = 4096;

  const RandomFile& file_;
  int32_t count_;
  int32_t largest_;
  int32_t chunk_;      // listings the next read that waits for the storage asks for
  int32_t cachedAsk_;  // listings the next read of the page cache alone asks for
  // Until the system turns out not to read from the page cache alone.
  bool cachedReads_ = true;
  bool readAhead_ = false;  // whether the kernel is asked to read ahead of the chunks
  std::unique_ptr<uint8_t[], AlignedDelete> buffer_;
  int32_t first_ = 0;  // listing number of the buffer's first listing; 0 when none
  int32_t loaded_ = 0;
};

}  // namespace wayfarlex
