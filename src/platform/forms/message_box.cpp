/*
 * Splits a message into lines, works out a centred box for them and draws it with a shadow and an
 * OK button. The layout depends on the text alone, so a caller that lays out the same text gets
 * the very cells that are drawn and can test mouse positions against them. Text beyond the size
 * limits is cut, not wrapped.
 */
#include "platform/forms/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/screen/box_drawing.h"
#include "platform/screen/cell.h"

namespace wayfarlex {
namespace {

constexpr std::string_view kButton = "<  OK  >";

}  // namespace

std::vector<std::string_view> messageLines(std::string_view text) {
  // A carriage return and line feed (or a lone line feed) starts a new line of the box.
  std::vector<std::string_view> lines;
  for (;;) {
    size_t end = text.find('\n');
    // Without a line feed `end` is npos, and substr() takes all that is left.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // The last piece is stored before returning, so empty text gives one empty line and a closing
    // line feed adds one. The lines are views into the caller's text, which must outlive them.
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

MessageBoxLayout layoutMessageBox(std::string_view text) {
  MessageBoxLayout layout;
  const std::vector<std::string_view> lines = messageLines(text);
  int widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  const int textWidth = std::min(widest, kScreenCols - 8);
  const int textRows = std::min(static_cast<int>(lines.size()), kScreenRows - 6);
  // The 8-character button sets the minimum width of 14; a 20-character line gives 26, three cells
  // on each side of the text.
  layout.width = std::max(textWidth + 6, static_cast<int>(kButton.size()) + 6);
  // Two text rows give a height of 8: text at offsets 2 and 3, the button at 6 and the bottom
  // border at 7.
  layout.height = textRows + 6;
  layout.top = (kScreenRows - layout.height) / 2;
  layout.left = (kScreenCols - layout.width) / 2;
  layout.textRows = textRows;
  layout.textLeft = layout.left + (layout.width - textWidth) / 2;
  layout.textWidth = textWidth;
  layout.buttonWidth = static_cast<int>(kButton.size());
  layout.buttonRow = layout.top + layout.height - 2;
  layout.buttonLeft = layout.left + (layout.width - layout.buttonWidth) / 2;
  return layout;
}

void drawMessageBox(CellGrid& screen, std::string_view text, const Appearance& look) {
  MessageBoxLayout layout = layoutMessageBox(text);
  uint8_t attr = look.attr(appearance::kMessageBack, appearance::kMessageFore);
  uint8_t shadow = makeAttr(look.get(appearance::kShadow), 0);
  // A shadow one cell to the right and below, as the DOS boxes had.
  for (int r = layout.top + 1; r <= layout.top + layout.height; ++r) {
    for (int c = layout.left + 2; c < layout.left + layout.width + 2; ++c) {
      // The shadow reaches past the box, so it can leave the screen when the box is large.
      if (!screen.contains(r, c)) continue;
      bool inside = r < layout.top + layout.height && c < layout.left + layout.width;
      // Only the attribute changes, so the characters underneath show through the shadow.
      if (!inside) screen.at(r, c).attr = shadow;
    }
  }
  drawBox(screen, layout.top, layout.left, layout.height, layout.width, kDoubleBox, attr, true);
  // The lines stand one under the other from a common left edge, the block centred.
  const std::vector<std::string_view> lines = messageLines(text);
  for (int k = 0; k < layout.textRows; ++k) {
    std::string_view shown =
        lines[static_cast<size_t>(k)].substr(0, static_cast<size_t>(layout.textWidth));
    screen.write(layout.top + 2 + k, layout.textLeft, shown, attr);
  }
  screen.write(layout.buttonRow, layout.buttonLeft, kButton,
               look.attr(appearance::kMessageButtonBack, appearance::kMessageButtonFore));
}

}  // namespace wayfarlex
