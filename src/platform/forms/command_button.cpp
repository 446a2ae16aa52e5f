/*
 * Draws a push button and turns keys, mouse events and its access key into a click. A press arms
 * it, moves arm or disarm it as the pointer enters and leaves, and a release inside clicks.
 * pressed_ carries that state to draw, which highlights an armed button like a focused one.
 */
#include "platform/forms/command_button.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace wayfarlex {

void CommandButton::draw(CellGrid& client, const DrawContext& context) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  const Caption& caption = parsedCaption();
  int length = std::min(static_cast<int>(caption.text.size()), width);
  int row = top + height / 2;
  // Centred, with an odd blank going right: 4 letters in a width of 9 start at left + 2.
  int col = left + (width - length) / 2;
  uint8_t textAttr = attr();
  const Appearance& look = context.appearance;
  if (!enabled) textAttr = makeAttr(look.get(appearance::kDisabledFore), backColor);
  if (context.focused || pressed_) {
    textAttr = look.attr(appearance::kFocusBack, appearance::kFocusFore);
    // The highlight takes one blank either side of the caption, where there is room.
    int padLeft = std::max(col - 1, left);
    int padRight = std::min(col + length + 1, left + width);
    client.fill(row, padLeft, 1, padRight - padLeft, Cell{' ', textAttr});
  }
  drawCaption(client, row, col, caption, textAttr, look.get(appearance::kAccessKey), length);
}

bool CommandButton::handleKey(const Key& key) {
  if (key.ch() == 13 || key.ch() == ' ') {
    click();
    return true;
  }
  return false;
}

void CommandButton::handleMouse(const MouseEvent& event) {
  if (event.action == MouseAction::kPress) {
    pressed_ = true;
  } else if (event.action == MouseAction::kMove) {
    pressed_ = contains(event.row, event.column);
  } else if (event.action == MouseAction::kRelease) {
    pressed_ = false;
    if (contains(event.row, event.column)) click();
  }
}

void CommandButton::activate() {
  // Focus moves before the handler runs, so a handler that sets the focus has the last word.
  form().setFocus(*this);
  click();
}

}  // namespace wayfarlex
