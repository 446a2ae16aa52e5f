#pragma once

#include "app/app.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace wayfarlex {

// The notice after a search that selected nothing.
class Nomatch : public Form {
 public:
  explicit Nomatch(App& app);

  CommandButton cmdNEWSEARCH;
  CommandButton cmdEXIT;
  PictureBox Picture1;

 private:
  void Picture1_Paint();

  App& app_;
};

}  // namespace wayfarlex
