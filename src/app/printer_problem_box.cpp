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

namespace {

constexpr int kEsc = 27;
constexpr int kCtrlC = 3;
// The box's rows are blanked one column wider than the box, in the colours under it.
constexpr int kBlankWidth = 29;

// The row of the progress screen's frame between the printing line and the box, and its width
// inside the frame.
constexpr int kReasonRow = 16;
constexpr int kReasonWidth = 78;

// The printer's reason on one row, centred: printable ASCII only (a path may hold anything), and
// a long one keeps its end, where a path names the file.
void showReason(TextPrinter& out, std::string_view reason) {
  std::string text;
  for (const char c : reason) text += c >= ' ' && c <= '~' ? c : '?';
  const size_t room = kReasonWidth - 2;
  if (text.size() > room) text = "..." + text.substr(text.size() - (room - 3));
  text = " " + text + " ";
  out.color(DosColour::kBlack, DosColour::kRed);
  out.locate(kReasonRow, 2 + static_cast<int>((kReasonWidth - text.size()) / 2));
  out.print(text, false);
}

void blankReason(TextPrinter& out) {
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(kReasonRow, 2);
  out.print(repeatChar(kReasonWidth, ' '), false);
}

void blankBox(TextPrinter& out, int top, int col) {
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  for (int row = top; row < top + 6; ++row) {
    out.locate(row, col);
    out.print(repeatChar(kBlankWidth, ' '), false);
  }
}

}  // namespace

void showSharedPrinterProblemBox(App& app) {
  TextPrinter& out = app.runtime.text();
  drawPrinterProblemBox(out, 15, 2, true);
  Key key = app.runtime.waitKey();
  if (key.ch() == kEsc) {
    out.cls();
    app.closeAllFiles();
    app.captureCtrlS(false);
  } else {
    out.locate(15, 1);
    blankBox(out, 15, 2);
  }
  app.speaker.beep();
  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.cls();
  // The failed handler ends here; the user goes on with the forms that were on screen.
  app.runtime.screenShow();
}

PrinterBoxChoice showReportPrinterProblemBox(App& app, std::string_view reason) {
  TextPrinter& out = app.runtime.text();
  if (!reason.empty()) showReason(out, reason);
  drawPrinterProblemBox(out, 17, 25, false);
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  app.captureCtrlS(true);
  Key key = app.runtime.waitKey();
  // While a report runs Ctrl+C means what Esc means, here too.
  if (key.ch() == kEsc || key.ch() == kCtrlC) {
    out.cls();
    app.closeAllFiles();
    app.captureCtrlS(false);
    return PrinterBoxChoice::kAbort;
  }
  // Over the report's progress screen: its blue comes back where the box stood.
  if (!reason.empty()) blankReason(out);
  blankBox(out, 17, 25);
  out.locate(15, 1);
  return PrinterBoxChoice::kFixed;
}

PrinterBoxChoice showViewerPrinterProblemBox(App& app, Form& form) {
  TextPrinter& out = form.printer();
  drawPrinterProblemBox(out, 15, 2, true);
  Key key = app.runtime.waitKey();
  PrinterBoxChoice choice = PrinterBoxChoice::kFixed;
  if (key.ch() == kEsc) {
    form.cls();
    app.closeAllFiles();
    app.captureCtrlS(false);
    choice = PrinterBoxChoice::kAbort;
  } else {
    out.locate(15, 1);
    blankBox(out, 15, 2);
  }
  app.speaker.beep();
  out.color(DosColour::kBrightWhite, DosColour::kBlack);
  out.cls();
  return choice;
}

}  // namespace wayfarlex
