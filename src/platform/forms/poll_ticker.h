#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace wayfarlex {

// Raises a flag every `period` on a thread of its own, from start() until stop(). A loop that
// runs millions of times a second reads the flag (one relaxed load) instead of asking the clock
// or the terminal each time.
class PollTicker {
 public:
  explicit PollTicker(std::atomic<bool>& flag, std::chrono::milliseconds period)
      : flag_(flag), period_(period) {}
  ~PollTicker() { stop(); }
  PollTicker(const PollTicker&) = delete;
  PollTicker& operator=(const PollTicker&) = delete;

  bool running() const { return thread_.joinable(); }
  void start();
  // Joins the thread at once (it is woken, not waited out); the flag is left raised, so the
  // next look at it asks the terminal.
  void stop();

 private:
  std::atomic<bool>& flag_;
  std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;
};

}  // namespace wayfarlex
