#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace wayfarlex {

// A scrolling list of texts with one selected item. Click is raised whenever the selection
// changes, by the user or by the program.
class ListBox : public Control {
 public:
  ListBox(Form& form, std::string_view name) : Control(form, name) {}

  std::function<void()> onClick;
  int borderStyle = 0;  // 1 draws a single-line box round the list

  void addItem(std::string_view text);
  void clear();
  int itemCount() const { return static_cast<int>(items_.size()); }
  const std::string& item(int index) const { return items_.at(static_cast<size_t>(index)); }
  // -1 when nothing is selected. Throws RuntimeError 380 outside -1..itemCount()-1.
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  // The selected item's text, or "" when nothing is selected.
  std::string text() const;
  int topIndex() const { return top_; }

  bool focusable() const override { return true; }
  void draw(CellGrid& client, const DrawContext& context) const override;
  bool handleKey(const Key& key) override;
  void handleMouse(const MouseEvent& event) override;

 private:
  int inset() const { return borderStyle == 1 ? 1 : 0; }
  int visibleRows() const { return std::max(height - 2 * inset(), 1); }
  bool hasScrollBar() const { return itemCount() > visibleRows(); }
  int scrollBarColumn() const { return left + width - 1 - inset(); }
  void select(int index);
  void scrollTo(int topIndex);
  void scrollIntoView();
  void selectNextStartingWith(uint8_t letter);
  // The scroll bar row of the thumb (client cells), or -1 when the bar has no room for one.
  int thumbRow() const;
  void handleScrollBar(int row);

  std::vector<std::string> items_;
  int selected_ = -1;
  int top_ = 0;
  bool draggingItems_ = false;
};

}  // namespace wayfarlex
