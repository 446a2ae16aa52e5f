#pragma once

#include "platform/forms/backend.h"
#include "platform/screen/cell_grid.h"

namespace wayfarlex {

// The window cell at which the frame's top-left cell is drawn.
struct FrameOrigin {
  int row = 0;
  int col = 0;
  friend bool operator==(const FrameOrigin&, const FrameOrigin&) = default;
};

// A window larger than the frame shows it in its middle (a cell left over goes below and to the
// right); one no larger shows it from its top-left corner.
FrameOrigin centredOrigin(TerminalSize window, int frameRows, int frameCols);

// The window's cells: the frame at `origin` (cut at the window's edges), and round it blanks in
// white on black, the colours of the terminal's pinned default pair.
CellGrid placeFrame(const CellGrid& frame, TerminalSize window, FrameOrigin origin);

}  // namespace wayfarlex
