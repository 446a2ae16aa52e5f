#include "listing/listing_scanner.h"

#include <algorithm>
#include <chrono>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// A read that comes back within the first time lets the next one ask for twice as much; one
// that takes longer than the second halves it. Half the key poll's budget of 100 ms at most is
// spent waiting for one chunk of the smallest size, at a megabyte a second.
constexpr std::chrono::microseconds kQuickRead{2000};
constexpr std::chrono::microseconds kSlowRead{20000};

}  // namespace

ListingScanner::ListingScanner(const RandomFile& file, int32_t largestChunk)
    : file_(file),
      count_(listingCountForLength(file.lengthBytes())),
      largest_(std::max<int32_t>(1, largestChunk)),
      chunk_(std::min<int32_t>(largest_, 4 * kSmallestChunk)) {}

void ListingScanner::fill(int32_t n) {
  if (n < 1 || n > count_) throw RuntimeError(err::kBadRecordNumber);
  if (!buffer_) {
    const size_t size = static_cast<size_t>(largest_) * kBlockSize;
    buffer_.reset(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kPageSize})));
  }
  const uint64_t offset = static_cast<uint64_t>(n - 1) * kBlockSize;
  // The file's bytes as it stood at the opening: a short last listing is padded.
  const auto bytesFor = [&](int32_t listings) {
    return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(listings) * kBlockSize,
                                                  file_.lengthBytes() - offset));
  };
  first_ = n;
  loaded_ = 0;
  // What the page cache holds already comes at once, as much as the buffer takes; only listings
  // still on the storage are waited for, a chunk sized to its speed.
  if (cachedReads_) {
    const int32_t most = std::min(largest_, count_ - n + 1);
    const std::optional<size_t> cached =
        file_.readCachedAt(offset, std::span<uint8_t>(buffer_.get(), bytesFor(most)));
    if (!cached) {
      cachedReads_ = false;
    } else if (*cached == bytesFor(most)) {
      padLoaded(most, *cached);
      return;
    } else if (*cached >= kBlockSize) {
      loaded_ = static_cast<int32_t>(*cached / kBlockSize);
      return;
    }
  }
  const int32_t count = std::min(chunk_, count_ - n + 1);
  const size_t expected = bytesFor(count);
  const auto started = std::chrono::steady_clock::now();
  const size_t got = file_.readAt(offset, std::span<uint8_t>(buffer_.get(), expected));
  const auto took = std::chrono::steady_clock::now() - started;
  if (took < kQuickRead) {
    chunk_ = std::min(largest_, chunk_ * 2);
  } else if (took > kSlowRead) {
    chunk_ = std::max(std::min(largest_, kSmallestChunk), chunk_ / 2);
  }

  if (got == expected) {
    padLoaded(count, got);
    return;
  }
  // The file shrank under the scan: the listings read whole are handed out, and the next read
  // from the first one missing finds nothing whole there.
  loaded_ = static_cast<int32_t>(got / kBlockSize);
  if (loaded_ == 0) {
    first_ = 0;
    throw RuntimeError(err::kBadRecordNumber);
  }
}

void ListingScanner::padLoaded(int32_t count, size_t bytes) {
  loaded_ = count;
  const size_t whole = static_cast<size_t>(count) * kBlockSize;
  std::fill(buffer_.get() + bytes, buffer_.get() + whole, kStoredBlank);
}

}  // namespace wayfarlex
