/*
 * Shows the choice between the two kinds of search and leads to the matching form. The constructor
 * places the buttons and labels and attaches the handlers. This form stays loaded when the
 * criteria form is opened, but is unloaded when the name form is.
 */
#include "shell/options.h"

#include "app/trap.h"
#include "platform/forms/label_array.h"

namespace wayfarlex {
namespace {

// Rows 5 to 7 explain the geography button, placed at row 5, and rows 11 to 13 the name button,
// placed at row 11.
constexpr std::array<LabelText, 7> kLabels = {{
    {10, 2, "HOW DO YOU WANT TO SELECT THE POINTS OF INTEREST?"},
    {4, 5, "\"Geography and subjects\" will search"},
    {4, 6, "for all points of interest that meet"},
    {4, 7, "your criteria."},
    {4, 11, "\"Name of a point of interest\" will"},
    {4, 12, "search for one place; using a name"},
    {4, 13, "that you provide."},
}};

void placeButton(CommandButton& button, std::string_view caption, int top, int tabIndex) {
  button.setCaption(caption);
  button.place(44, top, 30, 3);
  button.colours(DosColour::kWhite, DosColour::kBlack);
  button.tabIndex = tabIndex;
}

}  // namespace

Options::Options(App& app)
    : Form(app.runtime, "Options"),
      cmdGEOGRAPHYSUBJECTS(*this, "cmdGEOGRAPHYSUBJECTS"),
      cmdNAME(*this, "cmdNAME"),
      cmdEXIT(*this, "cmdEXIT"),
      labels(makeLabels<7>(*this)),
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(1);
  setCaption("TYPE OF SEARCH");
  setColours(DosColour::kBlue, DosColour::kBrightWhite);

  placeButton(cmdGEOGRAPHYSUBJECTS, "&Geography and subjects", 5, 0);
  placeButton(cmdNAME, "&Name of a point of interest", 11, 1);
  placeButton(cmdEXIT, "e&Xit", 17, 2);
  cmdGEOGRAPHYSUBJECTS.onClick = [this] { cmdGEOGRAPHYSUBJECTS_Click(); };
  cmdNAME.onClick = [this] { cmdNAME_Click(); };
  cmdEXIT.onClick = [this] { cmdEXIT_Click(); };
  addShortcut(keys::kF10, cmdEXIT);

  // Tab numbers for the labels start at 3, after the buttons at 0 to 2.
  placeLabels(labels, kLabels, DosColour::kBlue, DosColour::kBrightWhite, 3);

  onLoad = [this] { Form_Load(); };
}

void Options::Form_Load() {
  trapped(app_, "OPTIONS - load", [this] {
    // Both colours go to the access-key entry; the second one stays.
    app_.runtime.appearance().set(appearance::kAccessKey, 9);
    app_.runtime.appearance().set(appearance::kAccessKey, 15);
  });
}

void Options::cmdGEOGRAPHYSUBJECTS_Click() {
  trapped(app_, "OPTIONS - subjects", [this] {
    // Only the first showing has to fill the lists, so the notice is skipped once Menu is loaded,
    // even if it is hidden.
    if (!app_.isLoaded(FormId::kMenu)) app_.show(FormId::kLoading);
    app_.show(FormId::kMenu);
  });
}

void Options::cmdNAME_Click() {
  trapped(app_, "OPTIONS - name", [this] {
    app_.unload<Options>();
    app_.show(FormId::kWhatname);
  });
}

void Options::cmdEXIT_Click() {
  // endProgram throws ProgramEnd, so no statement placed after it would run.
  app_.closeAllFiles();
  app_.endProgram();
}

}  // namespace wayfarlex
