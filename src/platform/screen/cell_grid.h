#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cell.h"

namespace wayfarlex {

// A rectangle of cells, 0-based. Every write is clipped to the grid.
class CellGrid {
 public:
  CellGrid(int rows, int cols, Cell fill = {});

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool contains(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
  }
  Cell& at(int row, int col) { return cells_[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }

  void fill(int row, int col, int height, int width, Cell cell);
  void fillAll(Cell cell) { fill(0, 0, rows_, cols_, cell); }
  void write(int row, int col, std::string_view text, uint8_t attr);
  void put(int row, int col, uint8_t ch, uint8_t attr);
  // Copies `src` with its top-left cell at (row, col).
  void blit(const CellGrid& src, int row, int col);
  // Moves rows top+1..bottom up by one and fills the bottom row.
  void scrollUp(int top, int bottom, Cell fill);

  // The bytes of one row, or of `width` cells from `col`.
  std::string text(int row, int col = 0, int width = -1) const;
  const Cell* rowData(int row) const { return &cells_[index(row, 0)]; }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  size_t index(int row, int col) const { return static_cast<size_t>(row) * cols_ + col; }

  int rows_;
  int cols_;
  std::vector<Cell> cells_;
};

}  // namespace wayfarlex
