/*
 * Hands queued events to a program running on its own thread and keeps the last frame it drew for
 * a test on another. One mutex guards the shared state, and one condition variable serves both
 * directions: a push wakes the waiting program, and a program going idle wakes waitIdle. Each
 * change to either queue is followed by notePending, so the unlocked flag behind eventsQueued
 * keeps up with them.
 */
#include "testing/headless_backend.h"

namespace wayfarlex {

HeadlessBackend::HeadlessBackend(TerminalSize size)
    : size_(size), frame_(kScreenRows, kScreenCols, Cell{' ', 0x00}) {}

TerminalSize HeadlessBackend::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

void HeadlessBackend::present(const CellGrid& frame, const CursorState& cursor) {
  std::lock_guard lock(mutex_);
  frame_ = frame;
  cursor_ = cursor;
  ++presents_;
}

void HeadlessBackend::releaseDueEvents() {
  for (auto it = conditional_.begin(); it != conditional_.end();) {
    // The condition runs with the mutex held, so it must not call this backend's locking methods:
    // one thread cannot take a std::mutex twice. Conditions that hold in the same pass release
    // their events in the order they were added.
    if (it->condition()) {
      queue_.push_back(it->event);
      it = conditional_.erase(it);
    } else {
      ++it;
    }
  }
  notePending();
}

std::optional<Event> HeadlessBackend::waitEvent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  releaseDueEvents();
  if (queue_.empty()) {
    waiting_ = true;
    changed_.notify_all();
    // The predicate matters because finish() and this function's own notice of idleness signal the
    // same variable without queuing anything.
    auto ready = [&] { return !queue_.empty(); };
    if (timeout == kForever) {
      changed_.wait(lock, ready);
    } else {
      changed_.wait_for(lock, timeout, ready);
    }
    waiting_ = false;
    if (queue_.empty()) return std::nullopt;
  }
  Event event = queue_.front();
  queue_.pop_front();
  notePending();
  return event;
}

std::optional<Event> HeadlessBackend::pollEvent() {
  std::lock_guard lock(mutex_);
  releaseDueEvents();
  if (queue_.empty()) return std::nullopt;
  Event event = queue_.front();
  queue_.pop_front();
  notePending();
  return event;
}

void HeadlessBackend::bell() {
  std::lock_guard lock(mutex_);
  ++bells_;
}

void HeadlessBackend::push(Event event) {
  std::lock_guard lock(mutex_);
  queue_.push_back(event);
  notePending();
  changed_.notify_all();
}

void HeadlessBackend::pushWhen(std::function<bool()> condition, Event event) {
  std::lock_guard lock(mutex_);
  conditional_.push_back(Conditional{std::move(condition), event});
  notePending();
}

void HeadlessBackend::resize(TerminalSize size) {
  std::lock_guard lock(mutex_);
  size_ = size;
  queue_.emplace_back(ResizeEvent{});
  notePending();
  changed_.notify_all();
}

bool HeadlessBackend::waitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // A push leaves waiting_ true until the program wakes, so the empty-queue test keeps an unread
  // event from counting as idle.
  return changed_.wait_for(lock, timeout,
                           [&] { return finished_ || (waiting_ && queue_.empty()); });
}

void HeadlessBackend::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

bool HeadlessBackend::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

CellGrid HeadlessBackend::frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

CursorState HeadlessBackend::cursor() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

int HeadlessBackend::bellCount() const {
  std::lock_guard lock(mutex_);
  return bells_;
}

int HeadlessBackend::presentCount() const {
  std::lock_guard lock(mutex_);
  return presents_;
}

}  // namespace wayfarlex
