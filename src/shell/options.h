#pragma once

#include <array>

#include "platform/command_button.h"
#include "platform/form.h"
#include "platform/label.h"
#include "shell/app.h"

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
