#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex::data {

// Reads listings in an order known beforehand, on a thread of its own that runs ahead of the
// caller with the kernel told of the coming listings, so that scattered listings on cold storage
// are waited for together rather than each in turn, and while the caller writes out the ones
// before. Each is read once.
class QueuedListingReader {
 public:
  // `upcoming` gives the listings to be read in the order they will be, one a call, and 0 once
  // there are no more. It is called on the reading thread, so it may look only at what stays
  // unchanged while the reader lives.
  QueuedListingReader(const RandomFile& file, std::function<int32_t()> upcoming);
  QueuedListingReader(const QueuedListingReader&) = delete;
  QueuedListingReader& operator=(const QueuedListingReader&) = delete;
  ~QueuedListingReader();

  // Listing n, the next in the order. Throws RuntimeError when it cannot be read.
  ListingBytes read(int32_t n);

 private:
  struct Slot {
    int32_t number = 0;
    std::array<uint8_t, kBlockSize> bytes{};
    std::exception_ptr failed;
  };
  void readAhead();

  const RandomFile& file_;
  std::function<int32_t()> upcoming_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable freed_;
  // Under mutex_: listings handed out and listings read, counted from the start.
  uint64_t taken_ = 0;
  uint64_t read_ = 0;
  bool ended_ = false;  // upcoming_ has no more, and every one is read
  bool stopping_ = false;
  bool takerWaits_ = false;
  bool readerWaits_ = false;
  std::array<uint8_t, kBlockSize> record_{};
  std::thread thread_;
};

}  // namespace wayfarlex::data
