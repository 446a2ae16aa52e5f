#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex::data {

// The listings the kernel is told of ahead of the one being read. Measured on a cold 25-mile
// --near at 1M listings (4,677 scattered reads): 16 ahead took 32 to 41 ms, 64 took 25 to 32,
// 128 to 512 took 25 to 28, against 171 to 293 ms read one after another; a few reader threads
// took 56 to 139 ms.
inline constexpr int kListingsAhead = 256;

// Reads listings in an order known beforehand, the kernel told of the coming ones before they
// are asked for, so that scattered listings on cold storage are waited for together rather
// than each in turn. Each is read once, when asked for.
class QueuedListingReader {
 public:
  // `upcoming` gives the listings to be read in the order they will be, one a call, and 0 once
  // there are no more.
  QueuedListingReader(const RandomFile& file, std::function<int32_t()> upcoming);

  // Listing n, the next in the order. Throws RuntimeError when it cannot be read.
  ListingBytes read(int32_t n);

 private:
  void tellAhead();

  const RandomFile& file_;
  std::function<int32_t()> upcoming_;
  int told_ = 0;  // told of and not yet read
  bool ended_ = false;
  std::array<uint8_t, kBlockSize> record_{};
};

}  // namespace wayfarlex::data
