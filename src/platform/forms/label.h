#pragma once

#include "platform/forms/control.h"

namespace wayfarlex {

// Fixed text. Alt+its access key moves the focus to the next control in the tab order.
class Label : public Control {
 public:
  Label(Form& form, std::string_view name) : Control(form, name) {}

  void draw(CellGrid& client, const DrawContext& context) const override;
  void activate() override;
};

}  // namespace wayfarlex
