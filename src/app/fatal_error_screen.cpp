/*
 * Draws the last screen of a run that hit a fatal error, either on the whole text screen or inside
 * a form, and then ends the program. Both entry points share the red box of facts and the advice
 * text, and differ in layout and in the printer they draw with. The box reads RecNum and
 * ErrorLocation from the shared state, so these must be set before either is called. Neither
 * returns: after a key press each clears its surface and throws ProgramEnd with status 1.
 */
#include "app/fatal_error_screen.h"

#include "platform/screen/box_drawing.h"
#include "platform/screen/text_format.h"

namespace wayfarlex {

// The array holds views, not copies, so the text behind `line3` must outlive the result. The size
// is part of the type: a new line means raising 18 here and checking that both layouts still have
// the rows for it.
std::array<std::string_view, 18> fatalAdviceLines(std::string_view line3) {
  return {
      "   If this is the first use, you should check with your supplier ",
      "   to be certain they gave you an operational copy.  Also make",
      line3,
      "   Two files are required: ROAMR.EXE and ROAMR.RL ",
      "",
      "   If you have used this software before, then there may be ",
      "   a hardware problem, a software bug or the data file became",
      "   corrupted.  Please follow these steps to solve this problem:",
      "",
      "   1. Make a paper copy of this screen by hitting the <PrintScreen> key.",
      "   2. At DOS, make certain your computer has not failed. ",
      "   3. Install this software again (to replace any corrupted files).",
      "   4. Run the software again to see if the error is cured.",
      "   5. If there is still a problem and you are a registered user, then",
      "      fax this sheet to Tressandrell with your telephone numbers or call us.",
      "      Fax: (555) 014-7720    Telephone: (555) 014-7700",
      "",
      "                          PRESS A KEY",
  };
}

namespace {

// The red box: `width` columns from (row, col), four rows, the two lines of facts inside it
// starting at `textCol`.
void printErrorBox(TextPrinter& out, const App& app, int errorNumber, int row, int col, int width,
                   int textCol, std::string_view lead) {
  // The box spans columns col to col + width - 1: 10 to 62 for col 10 and width 53. The width - 2
  // leaves room for the two side characters.
  const BoxStyle& box = kSingleBox;
  out.color(DosColour::kBlack, DosColour::kRed);
  out.locate(row, col);
  out.print(boxLine(box.topLeft, repeatChar(width - 2, box.top), box.topRight), false);
  for (int r = row + 1; r <= row + 2; ++r) {
    out.locate(r, col);
    out.print(boxLine(box.side, repeatChar(width - 2, ' '), box.side), false);
  }
  out.locate(row + 3, col);
  out.print(boxLine(box.bottomLeft, repeatChar(width - 2, box.top), box.bottomRight), false);

  // The facts go in last, since the blank interior drawn above would overwrite them.
  out.locate(row + 1, textCol);
  out.print(std::string(lead) + "FATAL ERROR #", false);
  out.printNumber(errorNumber);
  out.nextZone();
  out.print("RecNum% ", false);
  out.printNumber(app.state.RecNum);
  out.locate(row + 2, textCol);
  out.print(std::string(lead) + "ERROR LOCATION = " + app.state.ErrorLocation, false);
}

}  // namespace

void showFatalErrorScreen(App& app, const FatalErrorScreen& screen) {
  TextPrinter& out = app.runtime.text();
  out.color(DosColour::kBlack, DosColour::kBlack);
  app.closeAllFiles();
  out.cls();
  printErrorBox(out, app, screen.errorNumber, 2, 10, 53, 12, "");

  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.locate(7, 1);
  // Eighteen lines from row 7 end on row 24.
  for (std::string_view line : fatalAdviceLines(screen.adviceLine3)) out.print(line);

  app.runtime.waitKey();
  app.speaker.beep();
  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.cls();
  if (screen.closeFilesAtEnd) app.closeAllFiles();
  app.runtime.present();
  throw ProgramEnd{1, {}};
}

void showFatalErrorScreenOnForm(App& app, Form& form, int errorNumber) {
  TextPrinter& out = form.printer();
  const int rows = form.clientRows();
  const int cols = form.clientCols();
  const BoxStyle& frame = kSingleBox;
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.cls();
  out.print(boxLine(frame.topLeft, repeatChar(cols - 2, frame.top), frame.topRight), false);
  for (int row = 2; row < rows; ++row) {
    out.locate(row, 1);
    out.print(boxLine(frame.side, repeatChar(cols - 2, ' '), frame.side), false);
  }
  out.locate(rows, 1);
  out.print(boxLine(frame.bottomLeft, repeatChar(cols - 2, frame.top), frame.bottomRight), false);

  // Wide enough for a listing number of seven digits.
  printErrorBox(out, app, errorNumber, 2, 13, 52, 15, "  ");

  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  int row = 7;
  for (std::string_view line : fatalAdviceLines()) {
    // Dropping the blank entries saves rows, as `row` advances only for lines that are printed.
    if (line.empty()) continue;
    out.locate(row++, 2);
    // Cut to the inside of the frame: with 80 columns, 78 characters from column 2 end at column
    // 79 and spare the right border.
    out.print(line.substr(0, static_cast<size_t>(cols - 2)), false);
  }

  app.runtime.waitKey();
  app.speaker.beep();
  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.cls();
  app.runtime.present();
  throw ProgramEnd{1, {}};
}

}  // namespace wayfarlex
