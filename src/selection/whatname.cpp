/*
 * Lets the user type a name and either starts the name search with it or goes over to the criteria
 * form. The text is read only when Search is clicked: it passes through nameSearchText into the
 * shared state, and SEARCHNA takes it from there. An empty result starts no search but brings a
 * tone, a message and the form again.
 */
#include "selection/whatname.h"

#include "app/trap.h"
#include "platform/forms/label_array.h"
#include "platform/screen/dos_colour.h"

namespace wayfarlex {
namespace {

// Each entry gives the left column, the row and the text. Entries pair with the form's labels by
// position, so their order and number must agree.
constexpr std::array<LabelText, 9> kLabels = {{
    {5, 3, "NAME OF A POINT OF INTEREST? "},
    {2, 7, "INSTRUCTIONS:  Enter a name of a point of interest.  When ready, click"},
    {2, 8, "the \"Search\" button (or <Tab> to \"Search\" and press <Enter>)."},
    {2, 10, "You can enter only part of a name.  Entering only part of a name increases"},
    {2, 11, "the chances of a match.  This search matches your words anywhere in the"},
    {2, 12, "title.  For example, if you enter \"AMERICA\", this will find places with"},
    {2, 13, "names like \"NORTH AMERICAN\" or \"AMERICANA\"."},
    {2, 15, "To skip this search and instead use geography/subjects, just click the"},
    {2, 16, "geography button. "},
}};

// All three buttons stand on row 19 and are 12 wide, so left edges of 13, 32 and 51 leave 7
// columns between them.
void placeButton(CommandButton& button, std::string_view caption, int left, int tabIndex) {
  button.setCaption(caption);
  button.place(left, 19, 12, 3);
  button.colours(DosColour::kWhite, DosColour::kBlack);
  button.tabIndex = tabIndex;
}

}  // namespace

// The label names jump from Label7 to Label10, which is why they are written out one by one here.
Whatname::Whatname(App& app)
    : Form(app.runtime, "Whatname"),
      cmdSEARCH(*this, "cmdSEARCH"),
      cmdEXIT(*this, "cmdEXIT"),
      cmdGEOGRAPHY(*this, "cmdGEOGRAPHY"),
      txtNAMEVARN(*this, "txtNAMEVARN"),
      labels{Label(*this, "Label1"), Label(*this, "Label2"),  Label(*this, "Label3"),
             Label(*this, "Label4"), Label(*this, "Label5"),  Label(*this, "Label6"),
             Label(*this, "Label7"), Label(*this, "Label10"), Label(*this, "Label11")},
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(1);
  setCaption("SELECT WITH NAME OF A POINT OF INTEREST");
  setColours(DosColour::kBlue, DosColour::kBrightWhite);

  // No default or cancel button: Enter in the text box starts nothing.
  placeButton(cmdSEARCH, "&Search", 13, 1);
  placeButton(cmdEXIT, "e&Xit", 32, 2);
  placeButton(cmdGEOGRAPHY, "&Geography", 51, 3);
  cmdSEARCH.onClick = [this] { cmdSEARCH_Click(); };
  cmdEXIT.onClick = [this] { cmdEXIT_Click(); };
  addShortcut(keys::kF10, cmdEXIT);
  cmdGEOGRAPHY.onClick = [this] { cmdGEOGRAPHY_Click(); };

  txtNAMEVARN.borderStyle = 1;
  txtNAMEVARN.place(35, 2, 40, 3);
  txtNAMEVARN.colours(DosColour::kWhite, DosColour::kBlack);
  txtNAMEVARN.tabIndex = 0;
  // Input that the box refuses is answered with a beep through onRefused.
  txtNAMEVARN.maxLength = kMaxNameLength;
  txtNAMEVARN.onChange = [this] { txtNAMEVARN_Change(); };
  txtNAMEVARN.onRefused = [this] { app_.speaker.beep(); };

  // The labels' tab numbers start at 4, after the text box at 0 and the buttons at 1 to 3.
  placeLabels(labels, kLabels, DosColour::kBlue, DosColour::kBrightWhite, 4);

  onLoad = [this] { Form_Load(); };
}

void Whatname::Form_Load() {
  trapped(app_, "WHATNAME - load", [] {});
}

// Typing changes nothing in the shared state.
void Whatname::txtNAMEVARN_Change() {
  trapped(app_, "WHATNAME - change", [] {});
}

void Whatname::cmdSEARCH_Click() {
  trapped(app_, "WHATNAME - search", [this] {
    SharedState& state = app_.state;
    // The emptiness test below looks at the converted text, not at what was typed, so input that
    // nameSearchText reduces to nothing counts as empty too.
    state.SearchName = nameSearchText(txtNAMEVARN.text());
    state.NameShown = state.SearchName;
    setFocus(txtNAMEVARN);
    if (!state.SearchName.empty()) {
      app_.runtime.screenHide();
      for (const FormId form : {FormId::kTitle1, FormId::kOptions, FormId::kHowview,
                                FormId::kWhatname, FormId::kNomatch, FormId::kOutscren}) {
        app_.unload(form);
      }
      // The shared state must be filled and the screen hidden before this call, as SEARCHNA relies
      // on both and shows the next form itself.
      app_.run(ModuleId::kSEARCHNA);
    } else {
      playFalling(app_.speaker);
      app_.runtime.messageBox("Name is empty!");
      app_.show<Whatname>();
    }
  });
}

// Menu is not among the forms unloaded, so if it was loaded before, it comes back with its earlier
// choices.
void Whatname::cmdGEOGRAPHY_Click() {
  setFocus(txtNAMEVARN);
  for (const FormId form :
       {FormId::kTitle1, FormId::kOptions, FormId::kHowview, FormId::kWhatname}) {
    app_.unload(form);
  }
  app_.show(FormId::kMenu);
}

void Whatname::cmdEXIT_Click() {
  app_.closeAllFiles();
  app_.endProgram();
}

}  // namespace wayfarlex
