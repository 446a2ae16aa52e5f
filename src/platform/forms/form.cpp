/*
 * Manages a window's printing surface, focus and painting, and routes keys and mouse events to its
 * controls. The form holds plain pointers to controls it does not own and derives two orders from
 * that list: tabOrder for focus and access keys, and drawOrder for painting, which controlAt walks
 * backwards to find the topmost control. focused_ is a remembered choice, and focused() works out
 * which control has the focus now. A press sets captured_, which then gets the moves and the
 * release wherever the pointer goes.
 */
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/command_button.h"
#include "platform/forms/runtime.h"
#include "platform/screen/box_drawing.h"

namespace wayfarlex {

// surface_ reads the colour members and printer_ takes surface_, so their declaration order in the
// class matters.
Form::Form(Runtime& runtime, std::string_view name)
    : runtime_(&runtime),
      name_(name),
      surface_(kScreenRows - 2, kScreenCols - 2, Cell{' ', makeAttr(foreColor_, backColor_)}),
      printer_(surface_, false) {}

void Form::setGeometry(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // The border takes two rows and two columns: a 40 by 10 form gets 8 rows of 38 cells. The floor
  // of 1 keeps the grid from being empty or negative.
  surface_ = CellGrid(std::max(height - 2, 1), std::max(width - 2, 1));
  cls();
}

void Form::setColours(int backColour, int foreColour) {
  backColor_ = backColour;
  foreColor_ = foreColour;
  cls();
}

void Form::cls() {
  printer_.color(foreColor_, backColor_);
  printer_.cls();
}

void Form::setForeColor(int colour) {
  foreColor_ = colour;
  printer_.foreground(colour);
}

bool Form::canFocus(const Control& control) const {
  return control.focusable() && control.visible() && control.enabled;
}

std::vector<Control*> Form::tabOrder() const {
  std::vector<Control*> order = controls_;
  // A stable sort, so controls with equal tabIndex keep the order they were constructed in.
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  return order;
}

void Form::setFocus(Control& control) {
  // A control that cannot take the focus is ignored, and the focus stays where it was.
  if (canFocus(control)) focused_ = &control;
}

void Form::focusFirst() {
  for (Control* control : tabOrder()) {
    if (canFocus(*control)) {
      focused_ = control;
      return;
    }
  }
  focused_ = nullptr;
}

Control* Form::nextFocusable(const Control* from, bool backwards) const {
  std::vector<Control*> order = tabOrder();
  auto n = static_cast<int>(order.size());
  int start = static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin());
  // `from` is null or not in the list, so start one step before the wanted end: with 5 controls,
  // forwards starts at 4 and first tries 0, backwards starts at 0 and first tries 4.
  if (start == n) start = backwards ? 0 : n - 1;
  // The n-th step comes back to the start itself, so a lone focusable control keeps the focus.
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative, hence the added n: from 0 backwards among 5,
    // -1 becomes 4.
    int index = ((start + (backwards ? -step : step)) % n + n) % n;
    if (canFocus(*order[index])) return order[index];
  }
  return nullptr;
}

Control* Form::focused() const {
  if (focused_ == nullptr || canFocus(*focused_)) return focused_;
  // The focused control has been hidden or disabled since: the focus has gone on to the next
  // control in the tab order, so that keys never reach a control the user cannot see.
  return nextFocusable(focused_, false);
}

void Form::focusNext(bool backwards) {
  // With no control able to take the focus, focused_ is left alone.
  if (Control* next = nextFocusable(focused_, backwards)) focused_ = next;
}

void Form::runPaintHandlers() {
  // A control that cannot be seen is never painted.
  for (Control* control : controls_) {
    if (control->visible()) control->paint();
  }
}

namespace {

// Frames are drawn first so that the option buttons inside them stay on top.
std::vector<Control*> drawOrder(const std::vector<Control*>& controls) {
  std::vector<Control*> order = controls;
  std::stable_partition(order.begin(), order.end(),
                        [](const Control* c) { return c->isContainer(); });
  return order;
}

}  // namespace

void Form::draw(CellGrid& screen, bool active) const {
  const Appearance& look = runtime_->appearance();
  uint8_t attr = makeAttr(foreColor_, backColor_);
  drawBox(screen, top_, left_, height_, width_, borderStyle_ == 2 ? kDoubleBox : kSingleBox, attr);
  if (!caption_.empty()) {
    std::string bar = " " + caption_ + " ";
    // The caption bar is clipped to stay between the corners: a form 20 wide has room for 18
    // cells.
    int width = std::min(static_cast<int>(bar.size()), width_ - 2);
    int col = left_ + (width_ - width) / 2;
    uint8_t barAttr =
        active ? look.attr(appearance::kCaptionBack, appearance::kCaptionFore)
               : look.attr(appearance::kInactiveCaptionBack, appearance::kInactiveCaptionFore);
    screen.write(top_, col, std::string_view(bar).substr(0, width), barAttr);
  }
  // Controls are drawn on a copy, so the program's printed text survives beneath them and shows
  // again when one is hidden.
  CellGrid client = surface_;
  const Control* focus = focused();
  for (const Control* control : drawOrder(controls_)) {
    if (!control->visible()) continue;
    control->draw(client, DrawContext{look, active && control == focus});
  }
  screen.blit(client, top_ + 1, left_ + 1);
}

Control* Form::controlAt(int row, int col) const {
  std::vector<Control*> order = drawOrder(controls_);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->visible() && (*it)->enabled && (*it)->contains(row, col)) return *it;
  }
  return nullptr;
}

bool Form::handleAccessKey(char letter) {
  for (Control* control : tabOrder()) {
    // accessKey gives upper case, so `letter` must be upper case too. A hidden or disabled match
    // is passed over, and a later control with the same letter can still answer.
    if (control->accessKey() == letter && control->visible() && control->enabled) {
      control->activate();
      return true;
    }
  }
  return false;
}

void Form::handleKey(const Key& key) {
  // Stores the control that has the focus now. If the remembered one is hidden, Tab would
  // otherwise step from it to the control already shown as focused and seem to do nothing.
  focused_ = focused();
  if (char letter = altLetter(key); letter != 0 && handleAccessKey(letter)) return;
  for (const Shortcut& shortcut : shortcuts_) {
    if (key == shortcut.key && shortcut.button->visible() && shortcut.button->enabled) {
      shortcut.button->click();
      return;
    }
  }
  if (key == keys::kTab || key == keys::kShiftTab) {
    focusNext(key == keys::kShiftTab);
    return;
  }
  // A focused button handles Enter itself, so Enter clicks that button and not the default one.
  bool onButton = dynamic_cast<CommandButton*>(focused_) != nullptr;
  if (key.ch() == 13 && !onButton && defaultButton != nullptr && defaultButton->visible() &&
      defaultButton->enabled) {
    defaultButton->click();
    return;
  }
  // Checked before the focused control gets its turn, so a usable cancel button takes Esc even
  // from a text box.
  if (key.ch() == 27 && cancelButton != nullptr && cancelButton->visible() &&
      cancelButton->enabled) {
    cancelButton->click();
    return;
  }
  if (focused_ != nullptr) focused_->handleKey(key);
}

void Form::handleMouse(const MouseEvent& screenEvent) {
  MouseEvent local = screenEvent;
  // Client cells start one inside the border: with top_ at 5, screen row 6 becomes row 0 and the
  // border row becomes -1.
  local.row -= top_ + 1;
  local.column -= left_ + 1;
  switch (local.action) {
    case MouseAction::kPress: {
      if (local.button != MouseButton::kLeft) return;
      captured_ = controlAt(local.row, local.column);
      // Remembered so that a release counts as a form click only if its press also began off the
      // controls. controlAt skips disabled controls, so a press on one counts as background.
      backgroundPressed_ = captured_ == nullptr;
      if (captured_ != nullptr) {
        Control* target = captured_;
        if (canFocus(*target)) focused_ = target;
        target->handleMouse(local);
      }
      return;
    }
    case MouseAction::kMove:
      if (captured_ != nullptr) captured_->handleMouse(local);
      return;
    case MouseAction::kRelease: {
      Control* target = captured_;
      bool background = backgroundPressed_;
      // Capture is cleared before any handler runs, so a handler finds no press still in progress.
      captured_ = nullptr;
      backgroundPressed_ = false;
      // The background test takes in the border: a form 10 high has 8 client rows and accepts rows
      // -1 to 8.
      if (target != nullptr) {
        target->handleMouse(local);
      } else if (background && controlAt(local.row, local.column) == nullptr && local.row >= -1 &&
                 local.row <= clientRows() && local.column >= -1 && local.column <= clientCols() &&
                 onClick) {
        runtime_->invoke(onClick);
      }
      return;
    }
    case MouseAction::kWheelUp:
    case MouseAction::kWheelDown:
      // The wheel goes to the control under the pointer and changes neither focus nor capture.
      if (Control* target = controlAt(local.row, local.column)) target->handleMouse(local);
      return;
  }
}

bool Form::cursor(int& row, int& col) const {
  const Control* focus = focused();
  if (focus == nullptr || !focus->cursor(row, col)) return false;
  // The control answers in client cells; this undoes the shift made in handleMouse.
  row += top_ + 1;
  col += left_ + 1;
  return true;
}

}  // namespace wayfarlex
