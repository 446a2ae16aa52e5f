#pragma once

#include <string_view>

#include "platform/forms/appearance.h"
#include "platform/screen/cell_grid.h"

namespace wayfarlex {

// Where the message box and its OK button stand on the screen (0-based cells).
struct MessageBoxLayout {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  int buttonRow = 0;
  int buttonLeft = 0;
  int buttonWidth = 0;
  bool onButton(int row, int col) const {
    return row == buttonRow && col >= buttonLeft && col < buttonLeft + buttonWidth;
  }
};

MessageBoxLayout layoutMessageBox(std::string_view text);
void drawMessageBox(CellGrid& screen, std::string_view text, const Appearance& look);

}  // namespace wayfarlex
