#pragma once

#include <string_view>
#include <vector>

#include "platform/forms/appearance.h"
#include "platform/screen/cell_grid.h"

namespace wayfarlex {

// Where the message box and its OK button stand on the screen (0-based cells).
struct MessageBoxLayout {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  int textRows = 1;
  int textLeft = 0;
  int textWidth = 0;
  int buttonRow = 0;
  int buttonLeft = 0;
  int buttonWidth = 0;
  bool onButton(int row, int col) const {
    return row == buttonRow && col >= buttonLeft && col < buttonLeft + buttonWidth;
  }
};

// The text's lines: a carriage return and line feed, or a line feed, ends each.
std::vector<std::string_view> messageLines(std::string_view text);
MessageBoxLayout layoutMessageBox(std::string_view text);
void drawMessageBox(CellGrid& screen, std::string_view text, const Appearance& look);

}  // namespace wayfarlex
