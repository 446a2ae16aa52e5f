/*
 * Keeps a list of texts, the selected index and the index of the top row shown, and turns keys,
 * mouse events and program calls into changes of them. Apart from clear(), a selection change goes
 * through select(), which scrolls the item into view and then raises the click. The wheel and the
 * scroll bar move only the view, so the selected item may be out of sight.
 */
#include "platform/forms/list_box.h"

#include <algorithm>

#include "platform/screen/box_drawing.h"
#include "platform/system/code_page.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kArrowDown = 0x19;
constexpr uint8_t kTrack = 0xB0;
constexpr uint8_t kThumb = 0xDB;
constexpr int kWheelStep = 3;

}  // namespace

void ListBox::addItem(std::string_view text) { items_.emplace_back(text); }

void ListBox::clear() {
  items_.clear();
  selected_ = -1;
  top_ = 0;
}

void ListBox::setSelectedIndex(int index) {
  // -1 is accepted and removes the selection.
  if (index < -1 || index >= itemCount()) throw RuntimeError(err::kInvalidPropertyValue);
  select(index);
}

std::string ListBox::text() const { return selected_ < 0 ? std::string() : item(selected_); }

void ListBox::select(int index) {
  // Choosing the same item again raises no click, so a drag that stays within one row is silent.
  if (index == selected_) return;
  selected_ = index;
  scrollIntoView();
  // Raised last, so the handler already sees the new selection and scroll position.
  raise(onClick);
}

void ListBox::scrollTo(int topIndex) {
  // The last full page is the limit: 10 items in 4 rows stop at top index 6. The inner max keeps
  // the upper bound from falling below 0 when the list is shorter than the box.
  top_ = std::clamp(topIndex, 0, std::max(itemCount() - visibleRows(), 0));
}

void ListBox::scrollIntoView() {
  if (selected_ < 0) return;
  if (selected_ < top_) scrollTo(selected_);
  // Scrolls no further than needed: with 4 rows and top 0, selecting item 5 sets top to 2, so the
  // item stands on the last row.
  if (selected_ >= top_ + visibleRows()) scrollTo(selected_ - visibleRows() + 1);
}

void ListBox::selectNextStartingWith(uint8_t letter) {
  uint8_t wanted = toCapital(letter);
  int n = itemCount();
  for (int step = 1; step <= n; ++step) {
    // The search starts after the selected item and comes back to it last: with 5 items and 3
    // selected it tries 4, 0, 1, 2, 3. With no selection it starts at 0.
    int index = (std::max(selected_, -1) + step) % n;
    const std::string& candidate = items_[static_cast<size_t>(index)];
    if (!candidate.empty() && toCapital(static_cast<uint8_t>(candidate[0])) == wanted) {
      select(index);
      return;
    }
  }
}

bool ListBox::handleKey(const Key& key) {
  // An empty list takes no keys; the code below needs `last` to be a valid index.
  if (itemCount() == 0) return false;
  int last = itemCount() - 1;
  int current = std::max(selected_, 0);
  if (key == keys::kUp) {
    select(std::max(selected_ - 1, 0));
  } else if (key == keys::kDown) {
    select(selected_ < 0 ? 0 : std::min(selected_ + 1, last));
  } else if (key == keys::kPgUp) {
    // A page is one row less than the box shows, so one row stays in common: with 10 rows, item 12
    // leads to item 3.
    select(std::max(current - visibleRows() + 1, 0));
  } else if (key == keys::kPgDn) {
    select(std::min(current + visibleRows() - 1, last));
  } else if (key == keys::kHome) {
    select(0);
  } else if (key == keys::kEnd) {
    select(last);
  } else if (!key.extended() && key.ch() > ' ' && key.ch() != 0x7F &&
             key.modifiers != mods::kCtrl) {
    selectNextStartingWith(key.ch());
  } else {
    return false;
  }
  // The key counts as handled even when the selection was already at the end or no item matched
  // the letter.
  return true;
}

int ListBox::thumbRow() const {
  int first = top + inset();
  int track = visibleRows() - 2;
  if (track <= 0) return -1;
  // At least 1, because the next line divides by it.
  int maxTop = std::max(itemCount() - visibleRows(), 1);
  // Scales the top index to the cells between the arrows. With 20 items in 6 rows the track has 4
  // cells and top runs from 0 to 14: top 0 gives offset 1, top 7 gives 2 and top 14 gives 4, just
  // above the down arrow.
  return first + 1 + (track - 1) * top_ / maxTop;
}

void ListBox::handleScrollBar(int row) {
  int first = top + inset();
  int lastRow = first + visibleRows() - 1;
  if (row == first) {
    scrollTo(top_ - 1);
  } else if (row == lastRow) {
    // Past this point the row lies on the track: above or below the thumb it moves a whole page,
    // and on the thumb it does nothing.
    scrollTo(top_ + 1);
  } else if (row < thumbRow()) {
    scrollTo(top_ - visibleRows());
  } else if (row > thumbRow()) {
    scrollTo(top_ + visibleRows());
  }
}

void ListBox::handleMouse(const MouseEvent& event) {
  if (event.action == MouseAction::kWheelUp) {
    scrollTo(top_ - kWheelStep);
    return;
  }
  if (event.action == MouseAction::kWheelDown) {
    scrollTo(top_ + kWheelStep);
    return;
  }
  int first = top + inset();
  // Cleared before the scroll bar branch returns, so an earlier drag cannot go on from a press on
  // the bar.
  if (event.action == MouseAction::kPress) draggingItems_ = false;
  if (event.action == MouseAction::kPress && hasScrollBar() && event.column == scrollBarColumn() &&
      event.row >= first && event.row < first + visibleRows()) {
    handleScrollBar(event.row);
    return;
  }
  if (itemCount() == 0) return;
  int row = event.row - first;
  if (event.action == MouseAction::kPress) {
    bool inside = row >= 0 && row < visibleRows() && event.column >= left + inset() &&
                  event.column < left + width - inset();
    // Only a press on the items makes a drag select; one on the scroll bar or the border does not.
    draggingItems_ = inside;
    // The blank rows under the last item select nothing, but a drag may start there.
    if (inside && top_ + row < itemCount()) select(top_ + row);
  } else if (event.action == MouseAction::kRelease) {
    draggingItems_ = false;
  } else if (event.action == MouseAction::kMove && draggingItems_) {
    // Dragging past either end scrolls the list one item at a time.
    int index = top_ + std::clamp(row, -1, visibleRows());
    // The row may be one beyond either edge, and select() then scrolls by one: with top 5 and 4
    // rows, a pointer far below gives index 9 and top becomes 6.
    select(std::clamp(index, 0, itemCount() - 1));
  }
}

void ListBox::draw(CellGrid& client, const DrawContext& context) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  if (borderStyle == 1) drawBox(client, top, left, height, width, kSingleBox, attr());
  const Appearance& look = context.appearance;
  int textLeft = left + inset();
  int textWidth = width - 2 * inset() - (hasScrollBar() ? 1 : 0);
  // Without the focus, the selected row shows the list's own colours swapped.
  uint8_t selectedAttr = context.focused ? look.attr(appearance::kFocusBack, appearance::kFocusFore)
                                         : makeAttr(backColor, foreColor);
  for (int row = 0; row < visibleRows(); ++row) {
    int index = top_ + row;
    if (index >= itemCount()) break;
    uint8_t rowAttr = index == selected_ ? selectedAttr : attr();
    int screenRow = top + inset() + row;
    client.fill(screenRow, textLeft, 1, textWidth, Cell{' ', rowAttr});
    const std::string& text = items_[static_cast<size_t>(index)];
    // The floor of 0 matters because a negative width would turn into a huge size_t and nothing
    // would be cut.
    client.write(screenRow, textLeft,
                 std::string_view(text).substr(0, static_cast<size_t>(std::max(textWidth, 0))),
                 rowAttr);
  }
  if (!hasScrollBar()) return;
  int col = scrollBarColumn();
  int first = top + inset();
  int rows = visibleRows();
  uint8_t barAttr = look.attr(appearance::kScrollBarBack, appearance::kScrollBarFore);
  // The track fills the whole column first; the arrows and the thumb then overwrite their cells.
  for (int row = 0; row < rows; ++row) client.put(first + row, col, kTrack, barAttr);
  client.put(first, col, kArrowUp, barAttr);
  client.put(first + rows - 1, col, kArrowDown, barAttr);
  if (int thumb = thumbRow(); thumb >= 0) client.put(thumb, col, kThumb, barAttr);
}

}  // namespace wayfarlex
