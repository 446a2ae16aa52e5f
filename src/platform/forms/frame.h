#pragma once

#include "platform/forms/control.h"

namespace wayfarlex {

// A box with a caption that groups option buttons; hiding it hides them.
class Frame : public Control {
 public:
  Frame(Form& form, std::string_view name) : Control(form, name) {}

  bool isContainer() const override { return true; }
  void draw(CellGrid& client, const DrawContext& context) const override;
  // Alt+its access key moves to the selected option inside it.
  void activate() override;
};

}  // namespace wayfarlex
