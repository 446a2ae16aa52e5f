#pragma once

#include <functional>
#include <vector>

#include "platform/forms/control.h"

namespace wayfarlex {

class Frame;

// One of a group of choices: the option buttons of one frame (or of the form) exclude each
// other. Tab stops only at the selected one; the arrow keys move the choice within the group.
class OptionButton : public Control {
 public:
  OptionButton(Form& form, std::string_view name, const Frame* frame = nullptr)
      : Control(form, name), frame_(frame) {}

  std::function<void()> onClick;

  bool value() const { return value_; }
  // Selecting one clears the others of its group and raises its click.
  void setValue(bool value);

  bool focusable() const override;
  void draw(CellGrid& client, const DrawContext& context) const override;
  bool handleKey(const Key& key) override;
  void handleMouse(const MouseEvent& event) override;
  void activate() override;
  const Control* container() const override;

 private:
  std::vector<OptionButton*> group() const;
  void choose();

  const Frame* frame_;
  bool value_ = false;
};

}  // namespace wayfarlex
