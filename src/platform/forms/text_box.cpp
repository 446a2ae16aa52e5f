/*
 * Keys, clicks and setText() change the text and cursor here, and draw() shows the stretch of text
 * that starts at the scroll offset. Cursor moves go through moveCursor(), which keeps 0 <= scroll_
 * <= cursor_ <= text size; draw() needs this, since substr() throws when its start lies past the
 * end.
 */
#include "platform/forms/text_box.h"

#include <algorithm>

#include "platform/screen/box_drawing.h"

namespace wayfarlex {

void TextBox::setText(std::string_view text) {
  text_ = text;
  if (maxLength > 0 && static_cast<int>(text_.size()) > maxLength) text_.resize(maxLength);
  moveCursor(static_cast<int>(text_.size()));
  edited();
}

void TextBox::edited() { raise(onChange); }

void TextBox::moveCursor(int position) {
  cursor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
  // Keep the cursor inside the visible part of the field.
  if (cursor_ < scroll_) scroll_ = cursor_;
  // With a field 10 wide and scroll_ 0, position 10 scrolls to 1, so the cursor sits in the last
  // column.
  if (cursor_ >= scroll_ + fieldWidth()) scroll_ = cursor_ - fieldWidth() + 1;
}

bool TextBox::handleKey(const Key& key) {
  auto size = static_cast<int>(text_.size());
  if (key == keys::kLeft) {
    moveCursor(cursor_ - 1);
  } else if (key == keys::kRight) {
    moveCursor(cursor_ + 1);
  } else if (key == keys::kHome) {
    moveCursor(0);
  } else if (key == keys::kEnd) {
    moveCursor(size);
  } else if (key == keys::kIns) {
    overwrite_ = !overwrite_;
  } else if (key == keys::kDel) {
    if (cursor_ < size) {
      text_.erase(static_cast<size_t>(cursor_), 1);
      edited();
    }
  } else if (key.ch() == 8) {
    if (cursor_ > 0) {
      text_.erase(static_cast<size_t>(cursor_ - 1), 1);
      // Runs after the erase, so the clamp uses the shortened text, and before edited(), so the
      // handler sees a valid cursor.
      moveCursor(cursor_ - 1);
      edited();
    }
  } else if (key == keys::kRefusedChar) {
    raise(onRefused);
  } else if (!key.extended() && key.ch() >= ' ' && key.ch() != 0x7F) {
    // At the end of the text overwrite mode inserts, so maxLength applies there too.
    bool replacing = overwrite_ && cursor_ < size;
    if (!replacing && maxLength > 0 && size >= maxLength) {
      raise(onRefused);
      return true;
    }
    auto at = static_cast<size_t>(cursor_);
    if (replacing) {
      text_[at] = static_cast<char>(key.ch());
    } else {
      text_.insert(at, 1, static_cast<char>(key.ch()));
    }
    moveCursor(cursor_ + 1);
    edited();
  } else {
    return false;
  }
  return true;
}

void TextBox::handleMouse(const MouseEvent& event) {
  // With left 5, a border and scroll_ 3, column 8 gives position 5; clicks beyond the text land at
  // its end.
  if (event.action == MouseAction::kPress) moveCursor(scroll_ + event.column - left - inset());
}

bool TextBox::cursor(int& row, int& col) const {
  row = top + inset();
  col = left + inset() + cursor_ - scroll_;
  return true;
}

void TextBox::draw(CellGrid& client, const DrawContext&) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  if (borderStyle == 1) drawBox(client, top, left, height, width, kSingleBox, attr());
  std::string_view shown = std::string_view(text_).substr(static_cast<size_t>(scroll_));
  shown = shown.substr(0, static_cast<size_t>(fieldWidth()));
  client.write(top + inset(), left + inset(), shown, attr());
}

}  // namespace wayfarlex
