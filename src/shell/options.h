#pragma once

#include <array>

#include "app/app.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace wayfarlex {

// The search-type menu: the hub the program comes back to after every search.
class Options : public Form {
 public:
  explicit Options(App& app);

  CommandButton cmdGEOGRAPHYSUBJECTS;
  CommandButton cmdNAME;
  CommandButton cmdEXIT;
  std::array<Label, 7> labels;  // Label1 to Label7

 private:
  void Form_Load();
  void cmdGEOGRAPHYSUBJECTS_Click();
  void cmdNAME_Click();
  void cmdEXIT_Click();

  App& app_;
};

}  // namespace wayfarlex
