#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/forms/backend.h"

namespace wayfarlex {

// An in-memory terminal for tests. The program runs on its own thread and blocks in waitEvent;
// the test thread queues events, waits until the program is idle again and reads the frame.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(TerminalSize size = {});

  // ---- The program's side ----
  TerminalSize size() const override;
  void present(const CellGrid& frame, const CursorState& cursor) override;
  std::optional<Event> waitEvent(std::chrono::milliseconds timeout) override;
  std::optional<Event> pollEvent() override;
  // True while events or conditional events wait, so that the program polls at every chance.
  bool eventsQueued() const override { return pending_.load(std::memory_order_acquire); }
  void bell() override;

  // ---- The test's side ----
  void push(Event event);
  // Queues `event` once `condition` holds; the condition is tested on the program's thread at
  // every key poll and wait, so it may read the program's state.
  void pushWhen(std::function<bool()> condition, Event event);
  void resize(TerminalSize size);
  // Waits until the program has used up the queue and waits for input, or has finished.
  // False on timeout.
  bool waitIdle(std::chrono::milliseconds timeout);
  // The program has ended; waitIdle returns at once from now on.
  void finish();
  bool finished() const;

  CellGrid frame() const;
  CursorState cursor() const;
  int bellCount() const;
  int presentCount() const;

 private:
  void releaseDueEvents();  // with the lock held
  void notePending() {      // with the lock held
    pending_.store(!queue_.empty() || !conditional_.empty(), std::memory_order_release);
  }

  struct Conditional {
    std::function<bool()> condition;
    Event event;
  };

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TerminalSize size_;
  CellGrid frame_;
  CursorState cursor_;
  std::deque<Event> queue_;
  std::deque<Conditional> conditional_;
  std::atomic<bool> pending_ = false;
  bool waiting_ = false;
  bool finished_ = false;
  int bells_ = 0;
  int presents_ = 0;
};

}  // namespace wayfarlex
