#include "search/verdict_ring.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace wayfarlex {
namespace {

// Two chunks per worker: one being judged, one waiting for the scan.
constexpr int kChunksPerThread = 2;

int usableCores() {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  // The machine's count says nothing of a process confined to fewer cores (taskset, a container).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int allowed = CPU_COUNT(&set);
    cores = cores <= 0 ? allowed : std::min(cores, allowed);
  }
  return std::max(cores, 1);
}

}  // namespace

int aheadThreadsFor(int32_t listingCount) {
  if (listingCount < 4 * kAheadChunkListings) return 0;
  // On two cores one worker beside the scan gains nothing (measured slower than the scan alone,
  // as the terminal and the rest of the machine share those cores).
  const int cores = usableCores();
  return cores <= 2 ? 0 : std::min(cores - 1, kMaxAheadThreads);
}

VerdictRing::VerdictRing(int32_t listingCount, int threads, int32_t chunkListings, JudgeChunk judge)
    : listingCount_(listingCount),
      chunkListings_(std::max<int32_t>(chunkListings, 1)),
      chunkCount_((int64_t{listingCount} + chunkListings_ - 1) / chunkListings_),
      judge_(std::move(judge)) {
  threads = std::max(threads, 1);
  slots_.resize(static_cast<size_t>(threads) * kChunksPerThread);
  for (auto& slot : slots_) {
    slot = std::make_unique<Chunk>();
    slot->verdicts.resize(static_cast<size_t>(chunkListings_));
  }
  workers_.reserve(static_cast<size_t>(threads));
  try {
    for (int worker = 0; worker < threads; ++worker) {
      workers_.emplace_back([this, worker] { work(worker); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked; none at all is an error of the scan.
    if (workers_.empty()) throw;
  }
}

VerdictRing::~VerdictRing() { stop(); }

void VerdictRing::stop() {
  stopping_.store(true, std::memory_order_release);
  released_.fetch_add(int64_t{1} << 40, std::memory_order_acq_rel);  // wakes every waiting worker
  released_.notify_all();
  workers_.clear();  // joins
}

void VerdictRing::work(int worker) {
  const auto slotCount = static_cast<int64_t>(slots_.size());
  for (;;) {
    const int64_t chunk = nextChunk_.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunkCount_ || stopping_.load(std::memory_order_acquire)) return;
    // The slot is free once the scan is done with the chunk that held it before.
    for (int64_t released = released_.load(std::memory_order_acquire);
         chunk >= released + slotCount; released = released_.load(std::memory_order_acquire)) {
      released_.wait(released, std::memory_order_acquire);
    }
    if (stopping_.load(std::memory_order_acquire)) return;
    Chunk& slot = *slots_[static_cast<size_t>(chunk % slotCount)];
    const int32_t first = static_cast<int32_t>(chunk * chunkListings_) + 1;
    const int32_t count = std::min(chunkListings_, listingCount_ - first + 1);
    slot.error = nullptr;
    try {
      slot.judged =
          judge_(worker, first,
                 std::span<uint8_t>(slot.verdicts.data(), static_cast<size_t>(count)), slot.error);
    } catch (...) {
      // A judge that could not even start its chunk: its first listing carries the error.
      slot.judged = 0;
      slot.error = std::current_exception();
    }
    slot.ready.store(chunk, std::memory_order_release);
    slot.ready.notify_one();
  }
}

void VerdictRing::takeChunk(int32_t n) {
  const int64_t chunk = (int64_t{n} - 1) / chunkListings_;
  if (currentChunk_ >= 0) {
    released_.store(currentChunk_ + 1, std::memory_order_release);
    released_.notify_all();
  }
  Chunk& slot = *slots_[static_cast<size_t>(chunk % static_cast<int64_t>(slots_.size()))];
  for (int64_t ready = slot.ready.load(std::memory_order_acquire); ready != chunk;
       ready = slot.ready.load(std::memory_order_acquire)) {
    slot.ready.wait(ready, std::memory_order_acquire);
  }
  current_ = &slot;
  currentChunk_ = chunk;
  chunkFirst_ = static_cast<int32_t>(chunk * chunkListings_) + 1;
  chunkEnd_ = static_cast<int32_t>(
      std::min<int64_t>(int64_t{chunkFirst_} + chunkListings_, int64_t{listingCount_} + 1));
}

}  // namespace wayfarlex
