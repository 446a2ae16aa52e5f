#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/runtime.h"
#include "platform/screen/cell_grid.h"
#include "platform/system/code_page.h"
#include "testing/headless_backend.h"

namespace wayfarlex::testing {

using Picture = std::vector<std::string>;

// A region of the grid as rows of glyphs (UTF-8, through the code page), so that an expectation
// shows the box lines, arrows and dots the user would see.
inline Picture textRows(const CellGrid& grid, int row, int col, int height, int width) {
  Picture rows;
  for (int r = row; r < row + height; ++r) {
    std::string line;
    for (int c = col; c < col + width; ++c) appendUtf8(line, cp850ToUnicode(grid.at(r, c).ch));
    rows.push_back(line);
  }
  return rows;
}

// The same region as attributes: two hex digits a cell, background first ("1F" is bright white
// on blue).
inline Picture attrRows(const CellGrid& grid, int row, int col, int height, int width) {
  Picture rows;
  for (int r = row; r < row + height; ++r) {
    std::string line;
    for (int c = col; c < col + width; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", grid.at(r, c).attr);
      line += hex;
    }
    rows.push_back(line);
  }
  return rows;
}

// `count` cells of one attribute, for building attribute rows.
inline std::string attrRun(uint8_t attr, int count) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", attr);
  std::string out;
  for (int i = 0; i < count; ++i) out += hex;
  return out;
}

// The run time on a headless backend, driven on the test's own thread.
class FormsTest : public ::testing::Test {
 protected:
  void press(const Key& key) { rt.dispatch(key); }
  void type(std::string_view text) {
    for (char c : text) rt.dispatch(charKey(static_cast<uint8_t>(c)));
  }
  void mouse(int row, int col, MouseAction action, MouseButton button = MouseButton::kLeft) {
    rt.dispatch(MouseEvent{row, col, button, action});
  }
  // A left click at a 0-based screen cell: press and release there.
  void click(int row, int col) {
    mouse(row, col, MouseAction::kPress);
    mouse(row, col, MouseAction::kRelease);
  }
  Picture text(int row, int col, int height, int width) const {
    return textRows(rt.compose(), row, col, height, width);
  }
  Picture attrs(int row, int col, int height, int width) const {
    return attrRows(rt.compose(), row, col, height, width);
  }

  HeadlessBackend backend;
  Runtime rt{backend};
};

}  // namespace wayfarlex::testing
