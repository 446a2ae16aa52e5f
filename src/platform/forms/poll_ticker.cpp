#include "platform/forms/poll_ticker.h"

namespace wayfarlex {

void PollTicker::start() {
  if (running()) return;
  thread_ = std::jthread([this](const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      // Woken at once by stop(); otherwise a tick every period.
      wake_.wait_for(lock, stop, period_, [] { return false; });
      if (!stop.stop_requested()) flag_.store(true, std::memory_order_relaxed);
    }
  });
}

void PollTicker::stop() {
  if (!running()) return;
  thread_.request_stop();
  thread_.join();
  thread_ = std::jthread();
  flag_.store(true, std::memory_order_relaxed);
}

}  // namespace wayfarlex
