#include "platform/forms/message_box.h"

#include <algorithm>

#include "platform/screen/box_drawing.h"
#include "platform/screen/cell.h"

namespace wayfarlex {
namespace {

constexpr std::string_view kButton = "<  OK  >";

}  // namespace

MessageBoxLayout layoutMessageBox(std::string_view text) {
  MessageBoxLayout layout;
  int textWidth = std::min(static_cast<int>(text.size()), kScreenCols - 8);
  layout.width = std::max(textWidth + 6, static_cast<int>(kButton.size()) + 6);
  layout.height = 7;
  layout.top = (kScreenRows - layout.height) / 2;
  layout.left = (kScreenCols - layout.width) / 2;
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
      if (!screen.contains(r, c)) continue;
      bool inside = r < layout.top + layout.height && c < layout.left + layout.width;
      if (!inside) screen.at(r, c).attr = shadow;
    }
  }
  drawBox(screen, layout.top, layout.left, layout.height, layout.width, kDoubleBox, attr, true);
  int textWidth = layout.width - 6;
  std::string_view shown = text.substr(0, static_cast<size_t>(textWidth));
  int textCol = layout.left + (layout.width - static_cast<int>(shown.size())) / 2;
  screen.write(layout.top + 2, textCol, shown, attr);
  screen.write(layout.buttonRow, layout.buttonLeft, kButton,
               look.attr(appearance::kMessageButtonBack, appearance::kMessageButtonFore));
}

}  // namespace wayfarlex
