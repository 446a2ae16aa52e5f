#include "listing/listing_scanner.h"

#include <algorithm>
#include <chrono>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// A read that comes back within the first time lets the next one ask for twice as much; one
// that takes longer than the second is storage too slow to read ahead on, and the next read is
// sized to take about the third. A read that waits for the storage is never much longer than
// that: half the key poll's budget of 100 ms, for the smallest chunk at a megabyte a second.
constexpr std::chrono::microseconds kQuickRead{2000};
constexpr std::chrono::microseconds kSlowRead{20000};
constexpr std::chrono::microseconds kSizedRead{10000};
// Read-ahead is left to the kernel once quick reads of this much show storage fast enough that
// its largest window (megabytes) is not waited for long.
constexpr size_t kFastStorageBytes = size_t{256} << 10;

}  // namespace

ListingScanner::ListingScanner(const RandomFile& file, int32_t largestChunk)
    : file_(file),
      count_(listingCountForLength(file.lengthBytes())),
      largest_(std::max<int32_t>(1, largestChunk)),
      chunk_(std::min<int32_t>(largest_, 4 * kSmallestChunk)),
      cachedAsk_(chunk_) {
  // Until reads show the storage fast, each waits for its own bytes only.
  file_.adviseReadAhead(false);
}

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
  // What the page cache holds already comes at once; only listings still on the storage are
  // waited for, a chunk sized to its speed. Asking for what is not cached starts reading all of
  // it, so the ask grows only while the cache answers it whole and falls back to the storage's
  // chunk when it does not.
  if (cachedReads_) {
    const int32_t most = std::min(cachedAsk_, count_ - n + 1);
    const std::optional<size_t> cached =
        file_.readCachedAt(offset, std::span<uint8_t>(buffer_.get(), bytesFor(most)));
    if (!cached) {
      cachedReads_ = false;
    } else if (*cached == bytesFor(most)) {
      cachedAsk_ = std::min(largest_, cachedAsk_ * 2);
      padLoaded(most, *cached);
      return;
    } else if (*cached >= kBlockSize) {
      loaded_ = static_cast<int32_t>(*cached / kBlockSize);
      return;
    }
  }
  cachedAsk_ = chunk_;
  const int32_t count = std::min(chunk_, count_ - n + 1);
  const size_t expected = bytesFor(count);
  const auto started = std::chrono::steady_clock::now();
  const size_t got = file_.readAt(offset, std::span<uint8_t>(buffer_.get(), expected));
  sizeNextRead(count, expected, std::chrono::steady_clock::now() - started);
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

void ListingScanner::sizeNextRead(int32_t count, size_t bytes,
                                  std::chrono::steady_clock::duration took) {
  if (took < kQuickRead) {
    chunk_ = std::min(largest_, chunk_ * 2);
    if (bytes >= kFastStorageBytes) setReadAhead(true);
  } else if (took > kSlowRead) {
    setReadAhead(false);
    const auto sized =
        static_cast<int32_t>(int64_t{count} * kSizedRead.count() /
                             std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    chunk_ = std::clamp(sized, std::min(largest_, kSmallestChunk), largest_);
  }
}

void ListingScanner::setReadAhead(bool on) {
  if (readAhead_ == on) return;
  readAhead_ = on;
  file_.adviseReadAhead(on);
}

void ListingScanner::padLoaded(int32_t count, size_t bytes) {
  loaded_ = count;
  const size_t whole = static_cast<size_t>(count) * kBlockSize;
  std::fill(buffer_.get() + bytes, buffer_.get() + whole, kStoredBlank);
}

}  // namespace wayfarlex
