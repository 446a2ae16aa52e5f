#include "listing/listing_scanner.h"

#include <algorithm>

#include "platform/system/runtime_error.h"

namespace wayfarlex {

ListingScanner::ListingScanner(const RandomFile& file, int32_t listingsPerBlock, Access access)
    : file_(file),
      count_(listingCountForLength(file.lengthBytes())),
      fullCount_(static_cast<int32_t>(file.lengthBytes() / kBlockSize)),
      perBlock_(std::max<int32_t>(1, listingsPerBlock)),
      access_(access) {
  fullCount_ = std::min(fullCount_, count_);
}

void ListingScanner::readBlock(int32_t first, int32_t count) {
  if (!buffer_) {
    const size_t size = static_cast<size_t>(perBlock_) * kBlockSize;
    buffer_.reset(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kPageSize})));
  }
  const size_t bytes = static_cast<size_t>(count) * kBlockSize;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * kBlockSize;
  if (file_.readAt(offset, std::span<uint8_t>(buffer_.get(), bytes)) < bytes) {
    // The file shrank under us: the listings it promised are gone.
    throw RuntimeError(err::kBadRecordNumber);
  }
  block_ = buffer_.get();
}

void ListingScanner::confirmWhole() const {
  if (*cut_ != 0) throw RuntimeError(err::kBadRecordNumber);
}

void ListingScanner::fill(int32_t first) {
  const int32_t count = std::min(perBlock_, fullCount_ - first + 1);
  const uint64_t offset = static_cast<uint64_t>(first - 1) * kBlockSize;
  const size_t bytes = static_cast<size_t>(count) * kBlockSize;
  mapping_ = RandomFile::Mapping{};
  cut_ = mapping_.cutFlag();
  if (access_ == Access::kMapped) {
    mapping_ = file_.map(offset, bytes, kStoredBlank);
    cut_ = mapping_.cutFlag();
    if (mapping_.data() != nullptr) {
      block_ = mapping_.data();
    } else {
      access_ = Access::kRead;
    }
  }
  if (access_ == Access::kRead) readBlock(first, count);
  first_ = first;
  loaded_ = count;
}

ListingBytes ListingScanner::listingAtEdge(int32_t n) {
  if (n < 1 || n > count_) {
    throw RuntimeError(err::kBadRecordNumber);
  }
  confirmWhole();
  if (n == count_) {
    // Read, not mapped, so that a scan ending here has nothing mapped left to check.
    if (!tailRead_) {
      const uint64_t offset = static_cast<uint64_t>(n - 1) * kBlockSize;
      const uint64_t stored = file_.lengthBytes() - offset;
      const size_t expected = static_cast<size_t>(std::min<uint64_t>(stored, kBlockSize));
      if (file_.readAt(offset, std::span<uint8_t>(tail_.data(), expected)) < expected) {
        throw RuntimeError(err::kBadRecordNumber);  // the file shrank
      }
      std::fill(tail_.begin() + static_cast<ptrdiff_t>(expected), tail_.end(), kStoredBlank);
      tailRead_ = true;
    }
    return ListingBytes(tail_);
  }
  if (first_ == 0 || n < first_ || n >= first_ + loaded_) {
    fill(n);
  }
  const uint8_t* at = block_ + static_cast<size_t>(n - first_) * kBlockSize;
  if (n + kAhead < first_ + loaded_) {
    __builtin_prefetch(at + aheadFirst_);
    __builtin_prefetch(at + aheadLast_);
  }
  return ListingBytes(at, kBlockSize);
}

}  // namespace wayfarlex
