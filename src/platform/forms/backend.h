#pragma once

#include <chrono>
#include <optional>

#include "platform/forms/key.h"
#include "platform/screen/cell_grid.h"

namespace wayfarlex {

struct TerminalSize {
  int cols = kScreenCols;
  int rows = kScreenRows;
  bool fits() const { return cols >= kScreenCols && rows >= kScreenRows; }
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where the text cursor blinks (a focused text box); hidden otherwise.
struct CursorState {
  bool visible = false;
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// What the run time needs of a screen and a keyboard. The terminal backend draws on ncursesw;
// the headless one keeps the last frame in memory and plays a scripted queue of events.
class Backend {
 public:
  static constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

  virtual ~Backend() = default;

  virtual TerminalSize size() const = 0;
  // Puts the 80 x 25 frame on the terminal (only what changed since the last call). On a
  // terminal smaller than 80 x 25 it shows a "terminal too small" notice instead.
  virtual void present(const CellGrid& frame, const CursorState& cursor) = 0;
  // Waits up to `timeout` for an event; nullopt when none came.
  virtual std::optional<Event> waitEvent(std::chrono::milliseconds timeout) = 0;
  // A waiting event, or nullopt; never blocks.
  virtual std::optional<Event> pollEvent() = 0;
  // True when an event is known to wait without asking the terminal: a cheap hint for a key poll
  // that runs millions of times a second. A backend may always say false; the poll then asks
  // pollEvent every so often all the same.
  virtual bool eventsQueued() const { return false; }
  // The terminal bell.
  virtual void bell() = 0;
};

}  // namespace wayfarlex
