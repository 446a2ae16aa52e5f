#pragma once

#include <array>

#include "app/app.h"
#include "listing/listing_record.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

namespace wayfarlex {

// The screen viewer: the selected listings one at a time, in listing order, from the data file
// itself; Forward and Backward page through them, skipping the listings not selected.
class Outscren : public Form {
 public:
  explicit Outscren(App& app);

  // In the controls' index order.
  PictureBox Picture1;
  CommandButton cmdFORWARD;
  CommandButton cmdBACKWARD;
  CommandButton cmdNEWSEARCH;
  CommandButton cmdEXIT;
  CommandButton cmdPRINT;

 private:
  void Form_Load();
  void Picture1_Paint();
  void cmdFORWARD_Click();
  void cmdBACKWARD_Click();
  void cmdPRINT_Click();
  void cmdNEWSEARCH_Click();
  // Reads listing RecNum and prints its twenty lines.
  void showListing();
  // What Print list and New search do before they go on: the file closed, the paging buttons
  // enabled, the focus on Forward, the form unloaded.
  void leave();
  bool selected(int32_t listing) const;

  App& app_;
  std::array<uint8_t, kBlockSize> record_{};
  // The load failed: the form is on screen only to carry the trap's box or error screen.
  bool loadFailed_ = false;
};

}  // namespace wayfarlex
