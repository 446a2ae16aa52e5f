/*
 * Builds a small notice without buttons or handlers; Options shows it, and Menu::Form_Load unloads
 * it.
 */
#include "shell/loading.h"

namespace wayfarlex {

Loading::Loading(App& app) : Form(app.runtime, "Loading"), Label1(*this, "Label1") {
  setGeometry(15, 7, 54, 7);
  setBorderStyle(2);
  setCaption("Loading");
  setColours(DosColour::kYellow, DosColour::kBlack);
  Label1.place(7, 2, 37, 1);
  Label1.colours(DosColour::kYellow, DosColour::kBlack);
  Label1.setCaption("Please wait.  Loading geography data.");
}

}  // namespace wayfarlex
