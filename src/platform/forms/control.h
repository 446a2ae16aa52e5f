#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/appearance.h"
#include "platform/forms/key.h"
#include "platform/screen/cell_grid.h"
#include "platform/screen/dos_colour.h"

namespace wayfarlex {

class Form;

// What a control needs to know to draw itself.
struct DrawContext {
  const Appearance& appearance;
  bool focused = false;
};

// A caption with its "&" marker taken out: "e&Xit" is "eXit" with the access key at index 1.
struct Caption {
  std::string text;
  int accessIndex = -1;  // index in `text` of the access-key letter, or -1
  char accessKey() const;
};
Caption parseCaption(std::string_view caption);
// Draws a caption at (row, col) in `attr`, its access-key letter in the access-key colour.
void drawCaption(CellGrid& grid, int row, int col, const Caption& caption, uint8_t attr,
                 int accessKeyColour, int maxWidth);

// A control on a form. Position and size are client-area cells of its form.
class Control {
 public:
  Control(Form& form, std::string_view name);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  void place(int left, int top, int width, int height);
  void colours(int backColour, int foreColour);
  void colours(DosColour back, DosColour fore) { colours(colourNumber(back), colourNumber(fore)); }

  const std::string& name() const { return name_; }
  Form& form() const { return *form_; }

  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  int backColor = 7;
  int foreColor = 0;
  bool enabled = true;
  int tabIndex = 0;

  bool visible() const;
  void setVisible(bool visible) { visible_ = visible; }
  void setCaption(std::string_view caption) { caption_ = parseCaption(caption); }
  const std::string& caption() const { return caption_.text; }
  char accessKey() const { return caption_.accessKey(); }

  bool contains(int row, int col) const {
    return row >= top && row < top + height && col >= left && col < left + width;
  }
  uint8_t attr() const { return makeAttr(foreColor, backColor); }

  // Whether Tab can stop here (visible and enabled are checked by the form).
  virtual bool focusable() const { return false; }
  virtual void draw(CellGrid& client, const DrawContext& context) const = 0;
  // The focused control's turn at a key; true when it used the key.
  virtual bool handleKey(const Key&) { return false; }
  // A mouse event in client-area coordinates, over this control or captured by it.
  virtual void handleMouse(const MouseEvent&) {}
  // Alt+its access key.
  virtual void activate();
  // Where the text cursor stands while this control has the focus (client cells), if anywhere.
  virtual bool cursor(int& row, int& col) const;
  // The option button's frame, or the control that decides whether this one shows.
  virtual const Control* container() const { return nullptr; }
  // Frames hold option buttons; they are drawn before the other controls.
  virtual bool isContainer() const { return false; }
  // Called when the form is painted (picture boxes raise their paint event).
  virtual void paint() {}

 protected:
  const Caption& parsedCaption() const { return caption_; }
  // Runs a handler through the run time, so that an untrapped error ends the program cleanly.
  void raise(const std::function<void()>& handler) const;

 private:
  Form* form_;
  std::string name_;
  Caption caption_;
  bool visible_ = true;
};

}  // namespace wayfarlex
