/*
 * Draws the opening screen, a flag made of coloured labels with printed text below it, and leads
 * on to the search-type menu or ends the program. Loading sets the appearance entries for this
 * screen and prepares the match list. Continue gives the same four entries their values for the
 * later forms before it shows the next one.
 */
#include "shell/title1.h"

#include "app/trap.h"
#include "platform/forms/label_array.h"

namespace wayfarlex {
namespace {

// One label of the flag, always one row high. The rows fit together like tiles: the blue field
// covers columns 12 to 35, the short stripes beside it 36 to 65, and the long stripes below 12 to
// 65.
struct FlagRow {
  int row;
  int left;
  int width;
  DosColour background;
  std::string_view caption;
};

// Label1 to Label20: the stripes, and the blue field with the name.
constexpr std::array<FlagRow, 20> kFlag = {{
    {12, 12, 54, DosColour::kRed, ""},  // Label1
    {11, 12, 54, DosColour::kBrightWhite, ""},
    {10, 12, 54, DosColour::kRed, ""},
    {9, 12, 54, DosColour::kBrightWhite, ""},
    {8, 12, 54, DosColour::kRed, ""},
    {7, 12, 54, DosColour::kBrightWhite, ""},
    {6, 36, 30, DosColour::kRed, ""},
    {5, 36, 30, DosColour::kBrightWhite, ""},
    {4, 36, 30, DosColour::kRed, ""},
    {3, 36, 30, DosColour::kBrightWhite, ""},
    {2, 36, 30, DosColour::kRed, ""},
    {1, 36, 30, DosColour::kBrightWhite, ""},
    {0, 36, 30, DosColour::kRed, ""},
    {6, 12, 24, DosColour::kBlue, ""},
    {5, 12, 24, DosColour::kBlue, "  in the United States"},
    {4, 12, 24, DosColour::kBlue, ""},
    {3, 12, 24, DosColour::kBlue, "   POINTS OF INTEREST"},
    {2, 12, 24, DosColour::kBlue, ""},
    {1, 12, 24, DosColour::kBlue, "        WAYFARLEX"},
    {0, 12, 24, DosColour::kBlue, ""},  // Label20
}};

}  // namespace

Title1::Title1(App& app)
    : Form(app.runtime, "Title1"),
      cmdTitle1Continue(*this, "cmdTitle1Continue"),
      cmdTitle1eXit(*this, "cmdTitle1eXit"),
      Picture1(*this, "Picture1"),
      labels(makeLabels<20>(*this)),
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(1);
  setColours(DosColour::kBlack, DosColour::kBlack);

  cmdTitle1Continue.setCaption("&Continue");
  cmdTitle1Continue.place(49, 19, 12, 3);
  cmdTitle1Continue.colours(DosColour::kWhite, DosColour::kBlack);
  cmdTitle1Continue.tabIndex = 0;
  cmdTitle1Continue.onClick = [this] { cmdTitle1Continue_Click(); };

  cmdTitle1eXit.setCaption("e&Xit");
  cmdTitle1eXit.place(63, 19, 12, 3);
  cmdTitle1eXit.colours(DosColour::kWhite, DosColour::kBlack);
  cmdTitle1eXit.tabIndex = 1;
  cmdTitle1eXit.onClick = [this] { cmdTitle1eXit_Click(); };
  addShortcut(keys::kF10, cmdTitle1eXit);
  // Esc, the usual key for a cancel button, thus acts like the eXit button here.
  cancelButton = &cmdTitle1eXit;

  Picture1.place(74, 17, 3, 1);
  Picture1.colours(DosColour::kBlack, DosColour::kBlack);
  Picture1.tabIndex = 2;
  Picture1.onPaint = [this] { Picture1_Paint(); };

  // Labels and flag rows pair by index, so kFlag needs as many entries as there are labels. Their
  // tab numbers run from 3 to 22, after the two buttons and the picture.
  for (size_t i = 0; i < labels.size(); ++i) {
    const FlagRow& flag = kFlag[i];
    labels[i].place(flag.left, flag.row, flag.width, 1);
    labels[i].colours(flag.background, DosColour::kBrightWhite);
    labels[i].setCaption(flag.caption);
    labels[i].tabIndex = 3 + static_cast<int>(i);
  }

  onLoad = [this] { Form_Load(); };
}

void Title1::Form_Load() {
  trapped(app_, "TITLE1 - load", [this] {
    Appearance& look = app_.runtime.appearance();
    look.set(1, 0);
    look.set(2, 7);
    look.set(16, 0);
    look.set(17, 7);
    // The list starts with its initial size and nothing selected, replacing whatever it held.
    app_.state.MatchList.assign(SharedState::kInitialMatchListSize, SharedState::kNotSelected);
  });
}

// The picture only triggers the printing: the calls go to the form's own colour and print methods,
// not to those of Picture1.
void Title1::Picture1_Paint() {
  setForeColor(14);
  // Fourteen blank lines carry the text past the flag, which takes up rows 0 to 12.
  for (int i = 0; i < 14; ++i) print(" ");
  // Passing false keeps the next print on the same line, so these pieces join into one sentence.
  print("        This software provides wonderful places for ", false);
  print("fun and education.");
  print("        Pick from ", false);
  print("many different subjects ", false);
  print("ranging from art to amusement ");
  print("        parks, from historic sites to national parks and zoos.");
  print("        Search the entire USA or a state or a city.");
  print(" ");
  setForeColor(15);
  print("  ");
  print("  Version 2.0");
  print(kVendorNotice);
  print(kVendorAddress);
}

void Title1::cmdTitle1Continue_Click() {
  // The location is stored by hand because this handler does not run through trapped().
  app_.state.ErrorLocation = "TITLE1 - continue";
  Appearance& look = app_.runtime.appearance();
  look.set(1, 1);
  look.set(2, 7);
  look.set(16, 4);
  look.set(17, 0);
  // The colours are set before this call so that the menu appears in them, and this form is
  // unloaded only once the menu has been shown.
  app_.show(FormId::kOptions);
  app_.unload<Title1>();
}

void Title1::cmdTitle1eXit_Click() {
  app_.closeAllFiles();
  app_.endProgram();
}

}  // namespace wayfarlex
