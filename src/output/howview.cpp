/*
 * Lets the user choose where the selected listings go, after repeating what was searched for. The
 * constructor lays out the form and ties the buttons to their handlers. The text is written by the
 * paint handler of a tiny picture box, which prints on the form itself from the search wording and
 * the match count in the shared state. Screen and New search hide this form, while Printer unloads
 * it and runs the report.
 */
#include "output/howview.h"

#include <string>

#include "app/trap.h"
#include "query/search_words.h"

namespace wayfarlex {
namespace {

void placeButton(CommandButton& button, std::string_view caption, int top) {
  button.setCaption(caption);
  button.place(59, top, 12, 3);
  button.colours(DosColour::kWhite, DosColour::kBlack);
}

}  // namespace

Howview::Howview(App& app)
    : Form(app.runtime, "Howview"),
      cmdSCREEN(*this, "cmdSCREEN"),
      cmdPRINTER(*this, "cmdPRINTER"),
      cmdNEWSEARCH(*this, "cmdNEWSEARCH"),
      cmdEXIT(*this, "cmdEXIT"),
      Picture1(*this, "Picture1"),
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(2);
  setCaption("SCREEN or PRINT");
  setColours(DosColour::kBlue, DosColour::kBrightWhite);

  placeButton(cmdSCREEN, "&Screen", 4);
  placeButton(cmdPRINTER, "&Printer", 8);
  placeButton(cmdNEWSEARCH, "&New search", 12);
  placeButton(cmdEXIT, "e&Xit", 16);
  cmdSCREEN.onClick = [this] { cmdSCREEN_Click(); };
  cmdPRINTER.onClick = [this] { cmdPRINTER_Click(); };
  cmdNEWSEARCH.onClick = [this] { cmdNEWSEARCH_Click(); };
  cmdEXIT.onClick = [this] { app_.endProgram(); };
  addShortcut(keys::kF10, cmdEXIT);

  Picture1.place(71, 3, 2, 1);
  Picture1.colours(DosColour::kBlue, DosColour::kBrightWhite);
  Picture1.tabIndex = 4;
  Picture1.onPaint = [this] { Picture1_Paint(); };

  onLoad = [this] { Form_Load(); };
}

void Howview::Form_Load() {
  trapped(app_, "HOWVIEW - load", [this] {
    cmdSCREEN.tabIndex = 0;
    cmdPRINTER.tabIndex = 1;
    cmdNEWSEARCH.tabIndex = 2;
    cmdEXIT.tabIndex = 3;
  });
}

void Howview::Picture1_Paint() {
  trapped(app_, "HOWVIEW - picture1", [this] {
    const SharedState& state = app_.state;
    // The form is cleared first, so that a repaint does not add a second copy below the old text.
    cls();
    for (int i = 0; i < 5; ++i) print(" ");
    print("     HOW DO YOU WANT TO VIEW THE POINTS OF INTEREST?");
    print(" ");
    print(" ");
    const SearchWords words = describeSearch(state);
    if (words.geography) {
      const GeographyWords& geography = *words.geography;
      print("     Search geography: " + geography.entry + "  " + geography.range);
      print("      Search subjects: " + geography.subjects[0]);
      print(std::string(23, ' ') + geography.subjects[1]);
      print(std::string(23, ' ') + geography.subjects[2]);
    }
    if (words.name) {
      // The name line and its three blanks take four lines, just as the geography branch does, so
      // the match count stands on the same row after either kind of search.
      print("     Name: " + *words.name);
      for (int i = 0; i < 3; ++i) print(" ");
    }
    print("");
    print("       Matched points: ", false);
    printer().printNumber(state.MatchCount);
    printer().newLine();
  });
}

void Howview::cmdSCREEN_Click() {
  trapped(app_, "HOWVIEW - screen", [this] {
    app_.runtime.hide(*this);
    app_.show(FormId::kOutscren);
  });
}

void Howview::cmdPRINTER_Click() {
  // The report carries its own error handling.
  app_.state.ErrorLocation = "HOWVIEW - printer";
  setFocus(cmdSCREEN);
  // The report draws directly on the text screen and expects no form to be showing, so this one
  // goes before it runs.
  app_.unload<Howview>();
  app_.run(ModuleId::kOUTPRINT);
  app_.show(FormId::kOptions);
}

void Howview::cmdNEWSEARCH_Click() {
  trapped(app_, "HOWVIEW - new search", [this] {
    // The form is hidden here, not unloaded, so the focus is put back on Screen before it goes.
    setFocus(cmdSCREEN);
    app_.runtime.hide(*this);
    app_.show(FormId::kOptions);
  });
}

}  // namespace wayfarlex
