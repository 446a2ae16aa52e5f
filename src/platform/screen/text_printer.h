#pragma once

#include <string_view>

#include "platform/screen/cell_grid.h"
#include "platform/screen/dos_colour.h"

namespace wayfarlex {

// The print position over a grid of cells: the direct text screen and each form's own surface.
// Rows and columns count from 1, as the program's texts count them.
class TextPrinter {
 public:
  // The text screen scrolls when a line ends on its bottom row; a form's surface does not, and
  // what is printed below it is lost.
  explicit TextPrinter(CellGrid& grid, bool scrolls = true) : grid_(&grid), scrolls_(scrolls) {}

  // Throws RuntimeError 5 (Illegal function call) outside the grid.
  void locate(int row, int col);
  int row() const { return row_; }
  int column() const { return col_; }

  void color(int fg, int bg);
  void color(DosColour fg, DosColour bg) { color(colourNumber(fg), colourNumber(bg)); }
  void foreground(int fg);
  uint8_t attr() const { return attr_; }

  // Prints at the print position; the line ends unless `endLine` is false (";" in a print list).
  // Text wraps at the right edge and the grid scrolls up when a line ends on the bottom row.
  void print(std::string_view text, bool endLine = true);
  // A number in the numeric print form (" 7 ", "-7 "), without ending the line.
  void printNumber(long value);
  // Prints blanks up to the next print zone (columns 1, 15, 29, ...); past the last zone the line
  // ends.
  void nextZone();
  void newLine();
  // Fills the grid with the current colours; the print position goes to the top-left cell.
  void cls();

  CellGrid& grid() { return *grid_; }

 private:
  void putChar(uint8_t ch);

  CellGrid* grid_;
  bool scrolls_;
  int row_ = 1;
  int col_ = 1;
  bool pendingWrap_ = false;
  uint8_t attr_ = 0x07;
};

}  // namespace wayfarlex
