#include "roamr-data/commands/find_reads.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace wayfarlex::data {
namespace {

// The listings the kernel is told of ahead of the one being read, and those read and waiting
// for the caller. Measured on a cold 25-mile --near at 1M listings (4,554 scattered reads): read
// one after another they took 171 to 293 ms, told 16 ahead 32 to 41, 64 ahead 25 to 32, 128 to
// 512 ahead 25 to 28, and a few threads each reading its share 56 to 139. Written out as well,
// on one thread the whole took 65 to 87 ms: the kernel's work for each read adds to the
// writer's; read on a thread of their own, 42 to 44 once the caller no longer woke for each.
constexpr size_t kListingsAhead = 256;
constexpr size_t kSlots = 256;
// A caller that finds nothing read waits for this many, not for the next alone: each waking of
// a sleeping thread costs as much as several listings read from the cache.
constexpr uint64_t kWakingBatch = 32;

}  // namespace

QueuedListingReader::QueuedListingReader(const RandomFile& file, std::function<int32_t()> upcoming)
    : file_(file), upcoming_(std::move(upcoming)), slots_(kSlots) {
  thread_ = std::thread([this] { readAhead(); });
}

QueuedListingReader::~QueuedListingReader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  freed_.notify_one();
  thread_.join();
}

void QueuedListingReader::readAhead() {
  std::deque<int32_t> told;
  bool more = true;
  for (;;) {
    while (more && told.size() < kListingsAhead) {
      const int32_t n = upcoming_();
      if (n <= 0) {
        more = false;
        break;
      }
      file_.adviseWillNeed(static_cast<uint64_t>(n - 1) * kBlockSize, kBlockSize);
      told.push_back(n);
    }
    std::unique_lock lock(mutex_);
    if (told.empty()) {
      ended_ = true;
      if (takerWaits_) filled_.notify_one();
      return;
    }
    // Woken only once half the slots are free, so that reading from the cache does not wake
    // this thread for every listing.
    if (read_ - taken_ >= kSlots) {
      readerWaits_ = true;
      freed_.wait(lock, [&] { return stopping_ || read_ - taken_ <= kSlots / 2; });
      readerWaits_ = false;
    }
    if (stopping_) return;
    Slot& slot = slots_[read_ % kSlots];
    lock.unlock();
    // The caller reads only the slots before read_, so this one is this thread's alone.
    slot.number = told.front();
    told.pop_front();
    slot.failed = nullptr;
    try {
      file_.readRecord(slot.number, slot.bytes, kStoredBlank);
    } catch (...) {
      slot.failed = std::current_exception();
    }
    lock.lock();
    ++read_;
    if (takerWaits_ && read_ - taken_ >= kWakingBatch) filled_.notify_one();
  }
}

ListingBytes QueuedListingReader::read(int32_t n) {
  std::unique_lock lock(mutex_);
  if (taken_ == read_ && !ended_) {
    takerWaits_ = true;
    filled_.wait(lock, [&] { return read_ - taken_ >= kWakingBatch || ended_; });
    takerWaits_ = false;
  }
  if (taken_ == read_) {
    // Not among the upcoming: read here.
    lock.unlock();
    file_.readRecord(n, record_, kStoredBlank);
    return ListingBytes(record_);
  }
  const Slot& slot = slots_[taken_ % kSlots];
  std::exception_ptr failed = slot.failed;
  const bool same = slot.number == n;
  if (same && !failed) std::copy(slot.bytes.begin(), slot.bytes.end(), record_.begin());
  ++taken_;
  if (readerWaits_ && read_ - taken_ <= kSlots / 2) freed_.notify_one();
  lock.unlock();
  if (failed) std::rethrow_exception(failed);
  if (!same) file_.readRecord(n, record_, kStoredBlank);
  return ListingBytes(record_);
}

}  // namespace wayfarlex::data
