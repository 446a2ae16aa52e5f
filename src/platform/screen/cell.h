#pragma once

#include <cstdint>

namespace wayfarlex {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One character cell in DOS terms: a code page 850 byte and an attribute (bg << 4 | fg).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr uint8_t makeAttr(int fg, int bg) {
  return static_cast<uint8_t>(((bg & 15) << 4) | (fg & 15));
}
constexpr int attrForeground(uint8_t attr) { return attr & 15; }
constexpr int attrBackground(uint8_t attr) { return attr >> 4; }

}  // namespace wayfarlex
