/*
 * Centres a frame in the window and pads it out to the window's size.
 */
#include "platform/terminal/frame_placement.h"

#include <algorithm>

namespace wayfarlex {

FrameOrigin centredOrigin(TerminalSize window, int frameRows, int frameCols) {
  // 83 columns round 80 start at 3 / 2 = 1; negative halves become 0.
  return {std::max(0, (window.rows - frameRows) / 2), std::max(0, (window.cols - frameCols) / 2)};
}

CellGrid placeFrame(const CellGrid& frame, TerminalSize window, FrameOrigin origin) {
  CellGrid placed(std::max(window.rows, 0), std::max(window.cols, 0), Cell{' ', makeAttr(7, 0)});
  placed.blit(frame, origin.row, origin.col);
  return placed;
}

}  // namespace wayfarlex
