#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "query/name_match.h"

namespace wayfarlex {

// The name entry form: the user types all or part of a place's name and starts the name search,
// or goes over to the geography and subject criteria.
class Whatname : public Form {
 public:
  // The name search never matches a text longer than a stored name.
  static constexpr int kMaxNameLength = static_cast<int>(kLongestTypedName);

  explicit Whatname(App& app);

  CommandButton cmdSEARCH;
  CommandButton cmdEXIT;
  CommandButton cmdGEOGRAPHY;
  TextBox txtNAMEVARN;
  std::array<Label, 9> labels;  // Label1 to Label7, Label10 and Label11

 private:
  void Form_Load();
  void txtNAMEVARN_Change();
  void cmdSEARCH_Click();
  void cmdGEOGRAPHY_Click();
  void cmdEXIT_Click();

  App& app_;
};

}  // namespace wayfarlex
