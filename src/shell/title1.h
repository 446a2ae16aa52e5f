#pragma once

#include <array>

#include "app/app.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/picture_box.h"

namespace wayfarlex {

// The start-up form: the flag, the description, the version and the vendor lines.
class Title1 : public Form {
 public:
  explicit Title1(App& app);

  // The notice shares its row with the buttons, so it ends before column 49.
  static constexpr std::string_view kVendorNotice = "  Copyright (c) Tressandrell Software, Inc.";
  static constexpr std::string_view kVendorAddress =
      "  Tressandrell Software, PO Box 4410, Fernhollow Falls, OR 97999";

  CommandButton cmdTitle1Continue;
  CommandButton cmdTitle1eXit;
  PictureBox Picture1;
  // Label1 is index 0; each row of the flag is one label.
  std::array<Label, 20> labels;

 private:
  void Form_Load();
  void Picture1_Paint();
  void cmdTitle1Continue_Click();
  void cmdTitle1eXit_Click();

  App& app_;
};

}  // namespace wayfarlex
