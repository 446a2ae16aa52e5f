#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// Hands out the listings of a data file one at a time, front to back, a large block at a time.
// The blocks are mapped into memory where the file allows it, so a scan reads only the bytes it
// looks at; otherwise they are read into one buffer. Memory stays the same for any file size.
// A file that shrinks during the scan is error 63, as a record read past the end is: a mapped
// read past the new end finds filler, and the next call (or confirmWhole()) throws, within a
// listing or two of the new end. The last listing is always read, not mapped, so a scan that
// reaches its end has been checked whole.
class ListingScanner {
 public:
  static constexpr int32_t kListingsPerBlock = 16384;  // about 16 MB
  enum class Access { kMapped, kRead };

  explicit ListingScanner(const RandomFile& file, int32_t listingsPerBlock = kListingsPerBlock,
                          Access access = Access::kMapped);

  int32_t listingCount() const { return count_; }
  // The bytes of each listing (offsets first to last, at most 64 apart) that the scan looks at
  // first: they are fetched a few listings ahead. The start of the listing unless told.
  void fetchAhead(int first, int last) {
    aheadFirst_ = kAheadBytes + static_cast<size_t>(first);
    aheadLast_ = kAheadBytes + static_cast<size_t>(last);
  }
  // Listing n, 1 <= n <= listingCount(); fastest when asked in order. A short last listing is
  // filled up with stored blanks.
  ListingBytes listing(int32_t n) {
    if (n >= first_ && n + kAhead < first_ + loaded_ && *cut_ == 0) {
      // Inside the block, with the listings ahead of it there too: the path a scan takes.
      const uint8_t* at = block_ + static_cast<size_t>(n - first_) * kBlockSize;
      __builtin_prefetch(at + aheadFirst_);
      __builtin_prefetch(at + aheadLast_);
      return ListingBytes(at, kBlockSize);
    }
    return listingAtEdge(n);
  }
  // Throws error 63 once a read of a listing handed out went past the end of the file, because
  // the file shrank after it was mapped. For a reader that writes a listing out before asking
  // for the next one.
  void confirmWhole() const;

 private:
  // Listings lie 1009 bytes apart, a stride the hardware does not follow across pages: a scan
  // asks for the start of a listing a few ahead while this one is judged.
  static constexpr int32_t kAhead = 16;
  static constexpr size_t kAheadBytes = size_t{kAhead} * kBlockSize;

  ListingBytes listingAtEdge(int32_t n);
  void fill(int32_t first);
  void readBlock(int32_t first, int32_t count);

  struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t{kPageSize}); }
  };
  // Page-aligned: the kernel copies into a misaligned buffer several times more slowly.
  static constexpr size_t kPageSize = 4096;

  const RandomFile& file_;
  int32_t count_;
  int32_t fullCount_;  // listings stored whole; a short tail is the one after them
  int32_t perBlock_;
  Access access_;
  RandomFile::Mapping mapping_;
  const volatile std::sig_atomic_t* cut_ = mapping_.cutFlag();
  std::unique_ptr<uint8_t[], AlignedDelete> buffer_;
  const uint8_t* block_ = nullptr;
  int32_t first_ = 0;  // listing number of the block's first listing; 0 when none
  int32_t loaded_ = 0;
  size_t aheadFirst_ = kAheadBytes;
  size_t aheadLast_ = kAheadBytes;
  std::array<uint8_t, kBlockSize> tail_{};
  bool tailRead_ = false;
};

}  // namespace wayfarlex
