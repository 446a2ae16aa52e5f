/*
 * Builds box lines as text and draws boxes into a cell grid, relying on the grid's own clipping
 * for boxes that are partly outside it.
 */
#include "platform/screen/box_drawing.h"

namespace wayfarlex {

std::string boxLine(uint8_t left, std::string_view inside, uint8_t right) {
  return static_cast<char>(left) + std::string(inside) + static_cast<char>(right);
}

void drawBox(CellGrid& grid, int row, int col, int height, int width, const BoxStyle& style,
             uint8_t attr, bool fillInside) {
  // A box needs two rows and two columns for its corners; anything smaller draws nothing.
  if (height < 2 || width < 2) return;
  int bottom = row + height - 1;
  int right = col + width - 1;
  for (int c = col + 1; c < right; ++c) {
    grid.put(row, c, style.top, attr);
    grid.put(bottom, c, style.top, attr);
  }
  for (int r = row + 1; r < bottom; ++r) {
    grid.put(r, col, style.side, attr);
    grid.put(r, right, style.side, attr);
  }
  grid.put(row, col, style.topLeft, attr);
  grid.put(row, right, style.topRight, attr);
  grid.put(bottom, col, style.bottomLeft, attr);
  grid.put(bottom, right, style.bottomRight, attr);
  // A box 2 high or wide has no inside, and fill() then does nothing.
  if (fillInside) grid.fill(row + 1, col + 1, height - 2, width - 2, Cell{' ', attr});
}

}  // namespace wayfarlex
