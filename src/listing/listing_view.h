#pragma once

#include <array>
#include <cstdint>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// Every listing of a data file at once, for threads that judge listings side by side: the whole
// records through one read-only mapping, a short last listing read once, filled up with stored
// blanks. Reading it from several threads at once is safe: nothing in it changes after it is
// made. When the file cannot be mapped, mapped() is false and it hands out nothing.
class ListingView {
 public:
  ListingView(const RandomFile& file, int32_t listingCount);

  bool mapped() const { return mapping_.data() != nullptr || fullCount_ == 0; }
  int32_t listingCount() const { return count_; }
  // Listing n, 1 <= n <= listingCount(), when mapped().
  ListingBytes listing(int32_t n) const {
    if (n > fullCount_) return ListingBytes(tail_);
    return ListingBytes(mapping_.data() + static_cast<size_t>(n - 1) * kBlockSize, kBlockSize);
  }
  // Asks the memory for the lines of listing n that a search reads (its start and its end, where
  // the subjects and the coordinates lie): listings lie 1009 bytes apart, a stride the hardware
  // does not follow across pages, so a reader asks for one a few listings ahead of it.
  // A prefetch never faults, so one past the last listing is harmless; the address is worked out
  // as a number, as a pointer past the mapping would not be valid (and a prefetch behind a bounds
  // check is dropped by the compiler).
  void prefetch(int32_t n) const {
    const uintptr_t at =
        reinterpret_cast<uintptr_t>(mapping_.data()) + static_cast<uintptr_t>(n - 1) * kBlockSize;
    __builtin_prefetch(reinterpret_cast<const void*>(at));  // NOLINT(performance-no-int-to-ptr)
    __builtin_prefetch(
        reinterpret_cast<const void*>(at + kBlockSize - 1));  // NOLINT(performance-no-int-to-ptr)
  }
  // Set once a read went past the end of the file, which shrank under the mapping: the bytes
  // from there on are stored blanks, not the file's.
  bool cut() const { return mapping_.cut(); }
  // Listings first .. first + count - 1 have been read: their memory can go (see
  // RandomFile::Mapping::releasePages).
  void release(int32_t first, int32_t count) const;

 private:
  int32_t count_;
  int32_t fullCount_;  // listings stored whole; a short tail is the one after them
  RandomFile::Mapping mapping_;
  std::array<uint8_t, kBlockSize> tail_{};
};

}  // namespace wayfarlex
