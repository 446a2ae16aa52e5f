/*
 * Shows the selected listings one at a time on a form and pages through them. Painting the small
 * picture box opens the data file and sets the shared RecNum and MatchNumber to the first match;
 * the paging handlers then move both and call showListing, which reads the record and prints it.
 * The paint must therefore come before any paging, and the file stays open between clicks. Print
 * list and New search both go through leave, which closes the file and unloads the form.
 */
#include "output/outscren.h"

#include <new>

#include "app/fatal_error_screen.h"
#include "app/printer_problem_box.h"
#include "listing/data_file.h"
#include "output/listing_text.h"
#include "output/vendor_notice.h"

namespace wayfarlex {
namespace {

void placeButton(CommandButton& button, std::string_view caption, int left) {
  button.setCaption(caption);
  button.place(left, 20, 12, 3);
  button.colours(DosColour::kWhite, DosColour::kBlack);
}

// The viewer's own siren stops short: 14 tones, down to 510 Hz.
constexpr int kViewerSirenLowestHz = 510;

}  // namespace

Outscren::Outscren(App& app)
    : Form(app.runtime, "Outscren"),
      Picture1(*this, "Picture1"),
      cmdFORWARD(*this, "cmdFORWARD"),
      cmdBACKWARD(*this, "cmdBACKWARD"),
      cmdNEWSEARCH(*this, "cmdNEWSEARCH"),
      cmdEXIT(*this, "cmdEXIT"),
      cmdPRINT(*this, "cmdPRINT"),
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(1);
  setCaption("Wayfarlex Points of Interest");
  setColours(DosColour::kBlue, DosColour::kBrightWhite);

  Picture1.place(75, 22, 2, 1);
  Picture1.colours(DosColour::kBlue, DosColour::kBrightWhite);
  Picture1.tabIndex = 5;
  Picture1.onPaint = [this] { Picture1_Paint(); };

  placeButton(cmdFORWARD, "&Forward", 4);
  placeButton(cmdBACKWARD, "&Backward", 18);
  placeButton(cmdNEWSEARCH, "&New search", 47);
  placeButton(cmdEXIT, "e&Xit", 62);
  placeButton(cmdPRINT, "&Print list", 33);
  defaultButton = &cmdFORWARD;
  cmdFORWARD.onClick = [this] { cmdFORWARD_Click(); };
  cmdBACKWARD.onClick = [this] { cmdBACKWARD_Click(); };
  cmdPRINT.onClick = [this] { cmdPRINT_Click(); };
  cmdNEWSEARCH.onClick = [this] { cmdNEWSEARCH_Click(); };
  cmdEXIT.onClick = [this] { app_.endProgram(); };
  addShortcut(keys::kF10, cmdEXIT);
  // The paging keys page as the buttons do.
  addShortcut(keys::kPgDn, cmdFORWARD);
  addShortcut(keys::kPgUp, cmdBACKWARD);

  onLoad = [this] { Form_Load(); };
}

void Outscren::Form_Load() {
  // The load carries its own trap, with the viewer's copies of the printer box and the fatal
  // error screen written onto the form.
  app_.state.ErrorLocation = "OUTSCREN - load";
  // A pass that succeeds returns. After a printer problem the box is shown, and unless the user
  // aborts there, the next pass does the whole setup again.
  for (;;) {
    int errorNumber = 0;
    try {
      cmdFORWARD.tabIndex = 0;
      cmdBACKWARD.tabIndex = 1;
      cmdPRINT.tabIndex = 2;
      cmdNEWSEARCH.tabIndex = 3;
      cmdEXIT.tabIndex = 4;
      cmdBACKWARD.enabled = false;
      if (app_.state.LastMatch == app_.state.FirstMatch) cmdFORWARD.enabled = false;
      loadFailed_ = false;
      return;
    } catch (const RuntimeError& error) {
      errorNumber = error.number();
    } catch (const std::bad_alloc&) {
      errorNumber = err::kOutOfMemory;
    }
    playSiren(app_.speaker, kViewerSirenLowestHz);
    // The trap writes onto the form, so the form goes on screen, without its listing.
    loadFailed_ = true;
    app_.runtime.showLoaded(*this);
    if (!isPrinterProblem(errorNumber)) showFatalErrorScreenOnForm(app_, *this, errorNumber);
    if (showViewerPrinterProblemBox(app_, *this) == PrinterBoxChoice::kAbort) {
      app_.endProgram(0);
    }
  }
}

void Outscren::Picture1_Paint() {
  // While a load error is on the form, painting a listing would clear the message away and touch
  // the data file.
  if (loadFailed_) return;
  SharedState& state = app_.state;
  app_.closeAllFiles();
  openDataFile(app_.files);
  // Painting starts the browsing over: FirstMatch is match number 1, and the paging handlers keep
  // the two numbers in step from there.
  state.RecNum = state.FirstMatch;
  state.MatchNumber = 1;
  showListing();
  cmdBACKWARD.enabled = false;
  cmdFORWARD.enabled = state.FirstMatch != state.LastMatch;
}

// With listings 3, 5 and 9 selected, Forward from 5 walks over 6, 7 and 8 and stops at 9, where
// MatchNumber goes from 2 to 3 and Forward is disabled. The walk steps before it tests, so it
// counts on the button being disabled once RecNum is at LastMatch.
void Outscren::cmdFORWARD_Click() {
  SharedState& state = app_.state;
  // One listing number at a time up to the next selected one; the button states are those of
  // the listing the walk stops at. LastMatch is selected, so the walk never passes it.
  do {
    ++state.RecNum;
    if (state.RecNum == state.LastMatch) {
      cmdBACKWARD.enabled = true;
      cmdFORWARD.enabled = false;
    }
    if (state.RecNum > state.FirstMatch && state.RecNum < state.LastMatch) {
      cmdBACKWARD.enabled = true;
      cmdFORWARD.enabled = true;
    }
  } while (state.RecNum < state.LastMatch && !selected(state.RecNum));
  ++state.MatchNumber;
  showListing();
}

// The mirror of Forward: from 9, with 3, 5 and 9 selected, it stops at 5 with both buttons
// enabled, and the next click reaches FirstMatch and disables Backward.
void Outscren::cmdBACKWARD_Click() {
  SharedState& state = app_.state;
  do {
    --state.RecNum;
    if (state.RecNum == state.FirstMatch) {
      cmdBACKWARD.enabled = false;
      cmdFORWARD.enabled = true;
    }
    if (state.RecNum > state.FirstMatch && state.RecNum < state.LastMatch) {
      cmdBACKWARD.enabled = true;
      cmdFORWARD.enabled = true;
    }
  } while (state.RecNum > state.FirstMatch && !selected(state.RecNum));
  --state.MatchNumber;
  showListing();
}

// A number outside the marks counts as not selected, so a walk goes on to its end test instead of
// indexing past the vector.
bool Outscren::selected(int32_t listing) const {
  const MatchMarks& marks = app_.state.MatchList;
  return listing >= 0 && listing < static_cast<int32_t>(marks.size()) &&
         marks[static_cast<size_t>(listing)] == SharedState::kSelected;
}

void Outscren::leave() {
  app_.closeAllFiles();
  // Forward is disabled at the last listing, so it is enabled again before it is given the focus.
  cmdFORWARD.enabled = true;
  cmdBACKWARD.enabled = true;
  setFocus(cmdFORWARD);
  app_.unload(FormId::kOutscren);
}

void Outscren::cmdPRINT_Click() {
  // The report opens the data file itself and counts with the same RecNum and MatchNumber, so the
  // viewer shuts down first. It prints the whole selection, not just the listing on view.
  leave();
  app_.run(ModuleId::kOUTPRINT);
  app_.show(FormId::kOptions);
}

void Outscren::cmdNEWSEARCH_Click() {
  leave();
  app_.show(FormId::kOptions);
}

void Outscren::showListing() {
  SharedState& state = app_.state;
  RandomFile* file = app_.files.find(kDataFileNumber);
  // The paint opened the file; a handler that finds it closed has nothing to read from.
  if (file == nullptr) throw RuntimeError(err::kBadFileNameOrNumber);
  // RecNum is the listing's place in the file, MatchNumber its place among the selected ones. The
  // read comes before the clear, so a read that throws leaves the earlier listing on the form.
  file->readRecord(state.RecNum, record_, kStoredBlank);
  const ListingBytes listing(record_);
  const auto blankLine = [this] { print(" "); };

  cls();
  print(std::string(42, ' ') + "Viewing #", false);
  printer().printNumber(state.MatchNumber);
  print(" of ", false);
  printer().printNumber(state.MatchCount);
  printer().newLine();
  // The three subjects share one line, each in its own print zone; only the last print ends the
  // line.
  print(indentedField(state, listing, field::kSubjectCode1), false);
  printer().nextZone();
  print(indentedField(state, listing, field::kSubjectCode2), false);
  printer().nextZone();
  print(indentedField(state, listing, field::kSubjectCode3));
  blankLine();
  print(indentedField(state, listing, field::kPlaceName));
  print(indentedField(state, listing, field::kStreetAddress));
  print(cityLine(state, listing));
  for (int k = 1; k <= field::kDescLinesBeforeBlank; ++k) {
    print(indentedField(state, listing, field::descLine(k)));
  }
  blankLine();
  for (int k = field::kDescLinesBeforeBlank + 1; k <= field::kDescLineCount; ++k) {
    print(indentedField(state, listing, field::descLine(k)));
  }
  print(std::string(22, ' ') + std::string(kVendorNotice));
}

}  // namespace wayfarlex
