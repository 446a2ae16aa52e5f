/*
 * A focusable control whose key, mouse and access-key paths all end in click, which passes onClick
 * to raise.
 */
#pragma once

#include <functional>

#include "platform/forms/control.h"

namespace wayfarlex {

class CommandButton : public Control {
 public:
  CommandButton(Form& form, std::string_view name) : Control(form, name) {}

  std::function<void()> onClick;
  void click() { raise(onClick); }

  bool focusable() const override { return true; }
  void draw(CellGrid& client, const DrawContext& context) const override;
  bool handleKey(const Key& key) override;
  void handleMouse(const MouseEvent& event) override;
  void activate() override;

 private:
  // True from a press to its release while the pointer is over the button.
  bool pressed_ = false;
};

}  // namespace wayfarlex
