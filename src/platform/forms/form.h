#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/screen/cell_grid.h"
#include "platform/screen/text_printer.h"

namespace wayfarlex {

class CommandButton;
class Runtime;

// A form: a bordered window with a caption, a client area of cells that the program prints on,
// and controls. Derived classes hold their controls as members and set the handlers.
class Form {
 public:
  Form(Runtime& runtime, std::string_view name);
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Position, size, caption, colours and border style (1 single, 2 double). Resets the client
  // area to the background colour.
  void setGeometry(int left, int top, int width, int height);
  void setColours(int backColour, int foreColour);
  void setColours(DosColour back, DosColour fore) {
    setColours(colourNumber(back), colourNumber(fore));
  }
  void setCaption(std::string_view caption) { caption_ = caption; }
  void setBorderStyle(int style) { borderStyle_ = style; }

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int backColor() const { return backColor_; }
  int foreColor() const { return foreColor_; }
  int borderStyle() const { return borderStyle_; }
  int clientRows() const { return height_ - 2; }
  int clientCols() const { return width_ - 2; }

  // Printing onto the form, at its print position, in its foreground colour.
  void cls();
  void print(std::string_view text, bool endLine = true) { printer_.print(text, endLine); }
  void setForeColor(int colour);
  TextPrinter& printer() { return printer_; }
  const CellGrid& surface() const { return surface_; }

  // Focus and tab order.
  void setFocus(Control& control);
  // The control with the focus; when that one has been hidden or disabled, the next one in the
  // tab order that can take it.
  Control* focused() const;
  void focusFirst();
  void focusNext(bool backwards);
  std::vector<Control*> tabOrder() const;
  bool canFocus(const Control& control) const;

  // The buttons Enter and Esc click (either may be absent).
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  // A key that clicks `button` wherever the focus is, while the button is visible and enabled
  // (F10 for eXit, PgDn for Forward); otherwise the key goes on as any other.
  void addShortcut(const Key& key, CommandButton& button) { shortcuts_.push_back({key, &button}); }

  std::function<void()> onLoad;
  std::function<void()> onClick;

  const std::vector<Control*>& controls() const { return controls_; }
  Runtime& runtime() const { return *runtime_; }
  bool visible() const { return visible_; }

  // Draws border, caption, client surface and controls onto `screen`.
  void draw(CellGrid& screen, bool active) const;
  // The keyboard and the mouse, as the run time delivers them to the active form.
  void handleKey(const Key& key);
  void handleMouse(const MouseEvent& screenEvent);
  // Where the text cursor stands (screen cells), when the focused control shows one.
  bool cursor(int& row, int& col) const;

 private:
  friend class Control;
  friend class Runtime;
  void add(Control& control) { controls_.push_back(&control); }
  void runPaintHandlers();
  Control* controlAt(int row, int col) const;
  Control* nextFocusable(const Control* from, bool backwards) const;
  bool handleAccessKey(char letter);

  Runtime* runtime_;
  std::string name_;
  std::string caption_;
  int left_ = 0;
  int top_ = 0;
  int width_ = kScreenCols;
  int height_ = kScreenRows;
  int backColor_ = 0;
  int foreColor_ = 7;
  int borderStyle_ = 1;
  CellGrid surface_;
  TextPrinter printer_;
  std::vector<Control*> controls_;
  struct Shortcut {
    Key key;
    CommandButton* button;
  };
  std::vector<Shortcut> shortcuts_;
  Control* focused_ = nullptr;
  Control* captured_ = nullptr;
  bool backgroundPressed_ = false;
  bool visible_ = false;
};

}  // namespace wayfarlex
