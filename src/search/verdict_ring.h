#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace wayfarlex {

// Worker threads judge a scan's listings ahead of it, a chunk of listings at a time, into a small
// ring of verdicts; the scan takes the verdicts one listing at a time, strictly in order. A
// worker waits when it would get more than the ring ahead of the scan, so memory stays the same
// for any file. A listing whose test raised an error carries the error, and the scan raises it
// when it reaches that listing, never earlier. Whatever the workers judged past the point where
// the scan stops is dropped: the ring's end stops the workers and waits for them.
class VerdictRing {
 public:
  // One chunk's verdicts: listing first + i is selected when verdicts[i] is nonzero, for i below
  // `judged`; listing first + judged raised `error` (when judged falls short of the chunk).
  struct Chunk {
    std::vector<uint8_t> verdicts;
    int32_t judged = 0;
    std::exception_ptr error;
    std::atomic<int64_t> ready{-1};  // the number of the chunk whose verdicts it holds
  };
  // Judges listings first .. first + verdicts.size() - 1 on worker `worker` (0 .. threads - 1)
  // into `verdicts`; returns how many it judged, and on an error stores it in `error` first.
  using JudgeChunk = std::function<int32_t(int worker, int32_t first, std::span<uint8_t> verdicts,
                                           std::exception_ptr& error)>;

  // Listings 1 .. listingCount, `threads` workers (at least 1), chunks of `chunkListings`.
  VerdictRing(int32_t listingCount, int threads, int32_t chunkListings, JudgeChunk judge);
  ~VerdictRing();
  VerdictRing(const VerdictRing&) = delete;
  VerdictRing& operator=(const VerdictRing&) = delete;

  // The verdict on listing n; n runs 1, 2, 3, ... A listing judged as an error throws it.
  bool verdict(int32_t n) {
    if (n >= chunkEnd_) takeChunk(n);
    const int32_t i = n - chunkFirst_;
    if (i >= current_->judged) std::rethrow_exception(current_->error);
    return current_->verdicts[static_cast<size_t>(i)] != 0;
  }

  // The verdicts ready from listing n up to `last` at most (each 0 or 1), within one chunk and
  // before any error: the scan takes a run at once. Empty when listing n must be asked for alone.
  std::span<const uint8_t> ready(int32_t n, int32_t last) {
    if (n >= chunkEnd_) takeChunk(n);
    const int32_t stop = std::min(last + 1, chunkFirst_ + current_->judged);
    if (n >= stop) return {};
    return {current_->verdicts.data() + (n - chunkFirst_), static_cast<size_t>(stop - n)};
  }

  // The workers that could be started (fewer than asked when the system refused a thread).
  int threads() const { return static_cast<int>(workers_.size()); }

 private:
  void takeChunk(int32_t n);
  void work(int worker);
  void stop();

  int32_t listingCount_;
  int32_t chunkListings_;
  int64_t chunkCount_;
  JudgeChunk judge_;
  std::vector<std::unique_ptr<Chunk>> slots_;
  std::atomic<int64_t> nextChunk_{0};  // the next chunk a worker takes on
  std::atomic<int64_t> released_{0};   // the chunks before this one the scan is done with
  std::atomic<bool> stopping_{false};
  std::vector<std::jthread> workers_;
  // The scan's side.
  Chunk* current_ = nullptr;
  int64_t currentChunk_ = -1;
  int32_t chunkFirst_ = 0;
  int32_t chunkEnd_ = 1;  // the first listing past the chunk taken
};

// Workers to judge listings ahead of a scan of `listingCount` listings: the cores this process
// may run on, less the one running the scan loop, at most `kMaxAheadThreads`; 0 (the loop judges
// every listing itself) on one or two cores or for a file of only a few chunks. Each worker
// holds about a chunk of the file in memory while it reads it: six keep a scan of 4,000,000
// listings under 32 MiB, and more gain little, the memory being the limit.
inline constexpr int kMaxAheadThreads = 6;
inline constexpr int32_t kAheadChunkListings = 2048;  // about 2 MB of the file
int aheadThreadsFor(int32_t listingCount);

}  // namespace wayfarlex
