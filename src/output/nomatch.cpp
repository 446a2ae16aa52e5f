/*
 * Tells the user that nothing matched and offers a new search or the end of the program. The
 * constructor sets up the controls and their handlers, loading clears the form, and the paint of
 * Picture1 writes the notice.
 */
#include "output/nomatch.h"

namespace wayfarlex {

Nomatch::Nomatch(App& app)
    : Form(app.runtime, "Nomatch"),
      cmdNEWSEARCH(*this, "cmdNEWSEARCH"),
      cmdEXIT(*this, "cmdEXIT"),
      Picture1(*this, "Picture1"),
      app_(app) {
  setGeometry(3, 2, 73, 17);
  setBorderStyle(2);
  setCaption("NO MATCH");
  setColours(DosColour::kYellow, DosColour::kBlack);

  cmdNEWSEARCH.setCaption("&New search");
  cmdNEWSEARCH.place(19, 11, 12, 3);
  cmdNEWSEARCH.colours(DosColour::kWhite, DosColour::kBlack);
  cmdNEWSEARCH.tabIndex = 0;
  // Nomatch stays loaded behind the menu until the next search takes it down.
  cmdNEWSEARCH.onClick = [this] { app_.show(FormId::kOptions); };

  cmdEXIT.setCaption("e&Xit");
  cmdEXIT.place(42, 11, 12, 3);
  cmdEXIT.colours(DosColour::kWhite, DosColour::kBlack);
  cmdEXIT.tabIndex = 1;
  cmdEXIT.onClick = [this] { app_.endProgram(); };
  addShortcut(keys::kF10, cmdEXIT);

  Picture1.place(65, 1, 2, 1);
  Picture1.colours(DosColour::kYellow, DosColour::kBlack);
  Picture1.tabIndex = 2;
  // The handler writes with the form's own cls and print, so the picture box only supplies the
  // paint event.
  Picture1.onPaint = [this] { Picture1_Paint(); };

  onLoad = [this] {
    app_.state.ErrorLocation = "NOMATCH - load";
    cls();
  };
}

void Nomatch::Picture1_Paint() {
  // Clearing first lets a repeated paint start again from the top. The six lines end above the
  // buttons, which begin at row 11.
  cls();
  print(" ");
  print("   NO PLACES MATCH YOUR CRITERIA.");
  print(" ");
  print("   Usually, this is because the combination of geography and subjects");
  print("   are too restrictive.  For example, a city might not have an");
  print("   aviation museum.  Try changing the area, the city range or subjects.");
}

}  // namespace wayfarlex
