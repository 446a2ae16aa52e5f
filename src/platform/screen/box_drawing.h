#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/cell_grid.h"

namespace wayfarlex {

// The box characters of the code page, corner by corner.
struct BoxStyle {
  uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
inline constexpr BoxStyle kSingleBox{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
inline constexpr BoxStyle kDoubleBox{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// One line of a box as text, for printing: `left`, then `inside`, then `right`.
std::string boxLine(uint8_t left, std::string_view inside, uint8_t right);

// Draws a box `height` rows by `width` columns with its top-left corner at (row, col), 0-based;
// with `fillInside` its inside becomes blanks of the same colours.
void drawBox(CellGrid& grid, int row, int col, int height, int width, const BoxStyle& style,
             uint8_t attr, bool fillInside = false);

}  // namespace wayfarlex
