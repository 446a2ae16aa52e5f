/*
 * Checks where a small frame lands in a larger terminal window and what fills the space around it.
 * One test covers the origin arithmetic alone; the other passes that origin to placeFrame and
 * compares the result as rows of text and rows of attributes, so a wrong glyph and a wrong colour
 * show up separately.
 */
#include "platform/terminal/frame_placement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace wayfarlex {
namespace {

using Picture = std::vector<std::string>;

Picture textRows(const CellGrid& grid) {
  Picture rows;
  for (int r = 0; r < grid.rows(); ++r) rows.push_back(grid.text(r));
  return rows;
}

// Two hex digits a cell, background first ("1F" is bright white on blue).
Picture attrRows(const CellGrid& grid) {
  Picture rows;
  for (int r = 0; r < grid.rows(); ++r) {
    std::string line;
    for (int c = 0; c < grid.cols(); ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", grid.at(r, c).attr);
      line += hex;
    }
    rows.push_back(line);
  }
  return rows;
}

TEST(FramePlacement, ALargerWindowHasTheFrameInItsMiddle) {
  // Half the spare space, rounded down, goes before the frame: 120x40 gives (40-25)/2 = 7 rows and
  // (120-80)/2 = 20 columns. A window smaller than the frame, 60x20, stays at 0, 0.
  const struct {
    TerminalSize window;
    FrameOrigin origin;
  } cases[] = {
      {{80, 25}, {0, 0}},   {{81, 26}, {0, 0}},   {{82, 27}, {1, 1}},
      {{120, 40}, {7, 20}}, {{200, 25}, {0, 60}}, {{60, 20}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredOrigin(c.window, kScreenRows, kScreenCols), c.origin)
        << c.window.cols << "x" << c.window.rows;
  }
}

TEST(FramePlacement, TheMarginIsBlankInWhiteOnBlack) {
  CellGrid frame(2, 3, Cell{'#', makeAttr(15, 1)});
  frame.write(1, 0, "ab", makeAttr(0, 4));
  // Columns come first here. Five rows leave three spare, one above and two below; seven columns
  // leave four, two on each side.
  const TerminalSize window{7, 5};
  const CellGrid placed = placeFrame(frame, window, centredOrigin(window, 2, 3));
  EXPECT_EQ(textRows(placed), (Picture{
                                  "       ",
                                  "  ###  ",
                                  "  ab#  ",
                                  "       ",
                                  "       ",
                              }));
  EXPECT_EQ(attrRows(placed), (Picture{
                                  "07070707070707",
                                  "07071F1F1F0707",
                                  "070740401F0707",
                                  "07070707070707",
                                  "07070707070707",
                              }));
}

}  // namespace
}  // namespace wayfarlex
