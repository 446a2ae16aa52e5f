#include "app/printer_problem_box.h"

#include <array>
#include <string>

#include "platform/screen/box_drawing.h"
#include "platform/screen/text_format.h"

namespace wayfarlex {

void drawPrinterProblemBox(TextPrinter& out, int row, int col, bool leadingBlank) {
  const BoxStyle& box = kDoubleBox;
  auto framed = [&](std::string_view inside) { return boxLine(box.side, inside, box.side); };
  std::string rule = repeatChar(26, box.top);
  const std::array<std::string, 6> lines = {
      boxLine(box.topLeft, rule, box.topRight), framed("    PRINTER PROBLEM       "),
      framed(" Please fix printer, then "),     framed(" press a key to continue. "),
      framed(" Or hit <Esc> to exit.    "),     boxLine(box.bottomLeft, rule, box.bottomRight),
  };
  out.color(DosColour::kBlack, DosColour::kRed);
  for (size_t k = 0; k < lines.size(); ++k) {
    out.locate(row + static_cast<int>(k), col);
    out.print((leadingBlank ? " " : "") + lines[k], false);
  }
}

void showSharedPrinterProblemBox(App& app) {
  TextPrinter& out = app.runtime.text();
  drawPrinterProblemBox(out, 15, 2, true);
  Key key = app.runtime.waitKey();
  if (key.ch() == 27) {
    out.cls();
    app.closeAllFiles();
    app.captureCtrlS(false);
  } else {
    out.locate(15, 1);
    out.color(DosColour::kBrightWhite, DosColour::kBlue);
    for (int row = 15; row <= 20; ++row) {
      out.locate(row, 2);
      out.print(repeatChar(29, ' '), false);
    }
  }
  app.speaker.beep();
  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.cls();
  // The failed handler ends here; the user goes on with the forms that were on screen.
  app.runtime.screenShow();
}

}  // namespace wayfarlex
