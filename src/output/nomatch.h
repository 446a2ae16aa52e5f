#pragma once

#include "platform/command_button.h"
#include "platform/form.h"
#include "platform/picture_box.h"
#include "shell/app.h"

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
