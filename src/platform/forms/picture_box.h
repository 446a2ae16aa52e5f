#pragma once

#include <functional>

#include "platform/forms/control.h"

namespace wayfarlex {

// A plain area in its background colour whose paint event runs whenever its form is painted.
class PictureBox : public Control {
 public:
  PictureBox(Form& form, std::string_view name) : Control(form, name) {}

  std::function<void()> onPaint;

  void draw(CellGrid& client, const DrawContext& context) const override;
  void paint() override { raise(onPaint); }
};

}  // namespace wayfarlex
