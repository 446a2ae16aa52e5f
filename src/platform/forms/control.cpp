/*
 * Holds what controls share: parsing and drawing captions, registering with the form and running
 * handlers. parseCaption stores the access letter's index in the stripped text, and accessKey and
 * drawCaption rely on it. Constructing a control adds it to its form, whose runtime later runs its
 * handlers.
 */
#include "platform/forms/control.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/form.h"
#include "platform/forms/runtime.h"

namespace wayfarlex {

char Caption::accessKey() const {
  if (accessIndex < 0) return 0;
  // toupper is undefined for negative values, hence the cast to unsigned char first.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[accessIndex])));
}

Caption parseCaption(std::string_view caption) {
  Caption parsed;
  for (size_t i = 0; i < caption.size(); ++i) {
    // An ampersand at the very end marks nothing and stays in the text.
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // "&&" is a literal ampersand.
      if (caption[i] != '&' && parsed.accessIndex < 0) {
        // The letter is not appended yet, so the length so far is its index: "Save && &Quit" gives
        // 7. Later markers are dropped without moving it.
        parsed.accessIndex = static_cast<int>(parsed.text.size());
      }
    }
    parsed.text += caption[i];
  }
  return parsed;
}

void drawCaption(CellGrid& grid, int row, int col, const Caption& caption, uint8_t attr,
                 int accessKeyColour, int maxWidth) {
  // A control too narrow for any of its caption leaves `maxWidth` at or below zero.
  int length = std::clamp(static_cast<int>(caption.text.size()), 0, std::max(maxWidth, 0));
  grid.write(row, col, std::string_view(caption.text).substr(0, length), attr);
  if (caption.accessIndex >= 0 && caption.accessIndex < length) {
    grid.put(row, col + caption.accessIndex,
             static_cast<uint8_t>(caption.text[caption.accessIndex]),
             makeAttr(accessKeyColour, attrBackground(attr)));
  }
}

Control::Control(Form& form, std::string_view name) : form_(&form), name_(name) {
  // Read before add, so the first control gets 0, the second 1.
  tabIndex = static_cast<int>(form.controls().size());
  form.add(*this);
}

void Control::place(int l, int t, int w, int h) {
  left = l;
  top = t;
  width = w;
  height = h;
}

void Control::colours(int backColour, int foreColour) {
  backColor = backColour;
  foreColor = foreColour;
}

bool Control::visible() const {
  const Control* parent = container();
  // A control inside a hidden container is hidden too, however deep the nesting.
  return visible_ && (parent == nullptr || parent->visible());
}

void Control::activate() {
  if (focusable()) form().setFocus(*this);
}

bool Control::cursor(int&, int&) const { return false; }

void Control::raise(const std::function<void()>& handler) const {
  if (handler) form().runtime().invoke(handler);
}

}  // namespace wayfarlex
