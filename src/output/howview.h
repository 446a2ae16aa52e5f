#pragma once

#include "app/app.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace wayfarlex {

// The view choice after a search that selected listings: the criteria again, the number of
// matches, and the ways on (screen, printer, new search, exit).
class Howview : public Form {
 public:
  explicit Howview(App& app);

  CommandButton cmdSCREEN;
  CommandButton cmdPRINTER;
  CommandButton cmdNEWSEARCH;
  CommandButton cmdEXIT;
  PictureBox Picture1;

 private:
  void Form_Load();
  void Picture1_Paint();
  void cmdSCREEN_Click();
  void cmdPRINTER_Click();
  void cmdNEWSEARCH_Click();

  App& app_;
};

}  // namespace wayfarlex
