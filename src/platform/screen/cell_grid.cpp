/*
 * Stores the screen cells row by row in one vector and clips writes cell by cell or by trimming
 * the rectangle. Reads through at() and the row copies in scrollUp() are unchecked, so their
 * callers must pass positions inside the grid.
 */
#include "platform/screen/cell_grid.h"

#include <algorithm>

namespace wayfarlex {

CellGrid::CellGrid(int rows, int cols, Cell fill)
    : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows) * cols, fill) {}

void CellGrid::fill(int row, int col, int height, int width, Cell cell) {
  // Row -1 with height 3 becomes rows 0 and 1: the part outside is cut off, not shifted in.
  int top = std::max(row, 0);
  int bottom = std::min(row + height, rows_);
  int left = std::max(col, 0);
  int right = std::min(col + width, cols_);
  for (int r = top; r < bottom; ++r) {
    for (int c = left; c < right; ++c) at(r, c) = cell;
  }
}

void CellGrid::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (contains(row, col)) at(row, col) = Cell{ch, attr};
}

void CellGrid::write(int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

void CellGrid::blit(const CellGrid& src, int row, int col) {
  for (int r = 0; r < src.rows(); ++r) {
    for (int c = 0; c < src.cols(); ++c) {
      if (contains(row + r, col + c)) at(row + r, col + c) = src.at(r, c);
    }
  }
}

void CellGrid::scrollUp(int top, int bottom, Cell fillCell) {
  // Goes from the top down so that each row is copied before it is overwritten.
  for (int r = top; r < bottom; ++r) {
    std::copy_n(&cells_[index(r + 1, 0)], cols_, &cells_[index(r, 0)]);
  }
  fill(bottom, 0, 1, cols_, fillCell);
}

std::string CellGrid::text(int row, int col, int width) const {
  // A negative width means up to the right edge.
  if (width < 0) width = cols_ - col;
  std::string out;
  for (int c = col; c < col + width && c < cols_; ++c) out += static_cast<char>(at(row, c).ch);
  return out;
}

}  // namespace wayfarlex
