/*
 * Shows the facts of an error that cannot be recovered from, waits for a key and ends the program
 * by throwing. The red box is drawn empty first and the facts are then written into it, so the
 * order of the steps matters.
 */
#include "errors/fatal_error_screen.h"

#include "platform/box_drawing.h"
#include "platform/text_format.h"

namespace wayfarlex {

// The array holds views, not copies, so the text behind line3 must outlive it.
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

void showFatalErrorScreen(App& app, const FatalErrorScreen& screen) {
  TextPrinter& out = app.runtime.text();
  out.color(0, 0);
  // The files are closed before the wait for a key, so they do not stay open while the screen is
  // up.
  app.closeAllFiles();
  out.cls();

  out.color(0, 4);
  constexpr int kInside = 51;
  const BoxStyle& box = kSingleBox;
  out.locate(2, 10);
  // With its two sides the box is 53 columns wide, from column 10 to column 62.
  out.print(std::string(1, static_cast<char>(box.topLeft)) + repeatChar(kInside, box.top) +
            static_cast<char>(box.topRight));
  for (int row = 3; row <= 4; ++row) {
    out.locate(row, 10);
    out.print(std::string(1, static_cast<char>(box.side)) + repeatChar(kInside, ' ') +
              static_cast<char>(box.side));
  }
  out.locate(5, 10);
  out.print(std::string(1, static_cast<char>(box.bottomLeft)) + repeatChar(kInside, box.top) +
            static_cast<char>(box.bottomRight));

  out.locate(3, 12);
  out.print("FATAL ERROR #", false);
  out.printNumber(screen.errorNumber);
  out.nextZone();
  out.print("RecNum% ", false);
  out.printNumber(app.state.RecNum);
  out.locate(4, 12);
  out.print("ERROR LOCATION = " + app.state.ErrorLocation, false);

  out.color(15, 0);
  out.locate(7, 1);
  // The 18 lines start at row 7 and so end on row 24.
  for (std::string_view line : fatalAdviceLines(screen.adviceLine3)) out.print(line);

  app.runtime.waitKey();
  app.speaker.beep();
  out.color(15, 0);
  out.cls();
  if (screen.closeFilesAtEnd) app.closeAllFiles();
  app.runtime.present();
  // runProgram catches this and hands the status back to its caller.
  throw ProgramEnd{1, {}};
}

}  // namespace wayfarlex
