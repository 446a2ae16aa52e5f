#pragma once

#include <functional>
#include <string>

#include "platform/forms/control.h"

namespace wayfarlex {

// A one-line edit field. Change is raised after every edit, by the user or by the program.
class TextBox : public Control {
 public:
  TextBox(Form& form, std::string_view name) : Control(form, name) {}

  std::function<void()> onChange;
  // A typed character the box cannot take: one without a code page 850 code, or one past
  // maxLength. The owner beeps.
  std::function<void()> onRefused;
  int borderStyle = 0;  // 1 draws a box round the field (the control is then 3 rows high)
  int maxLength = 0;    // 0: as long as the user likes

  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  int cursorPosition() const { return cursor_; }

  bool focusable() const override { return true; }
  void draw(CellGrid& client, const DrawContext& context) const override;
  bool handleKey(const Key& key) override;
  void handleMouse(const MouseEvent& event) override;
  bool cursor(int& row, int& col) const override;

 private:
  int inset() const { return borderStyle == 1 ? 1 : 0; }
  int fieldWidth() const { return std::max(width - 2 * inset(), 1); }
  void edited();
  void moveCursor(int position);

  std::string text_;
  int cursor_ = 0;
  int scroll_ = 0;
  bool overwrite_ = false;
};

}  // namespace wayfarlex
