#pragma once

#include <string_view>

#include "app/app.h"
#include "platform/forms/form.h"
#include "platform/screen/text_printer.h"

namespace wayfarlex {

// Out of paper, device fault and device timeout get the printer-problem box; every other error
// is fatal.
constexpr bool isPrinterProblem(int errorNumber) {
  return errorNumber == err::kOutOfPaper || errorNumber == err::kDeviceFault ||
         errorNumber == err::kDeviceTimeout;
}

// Draws the six lines of the box in black on red from (row, col), 1-based. With
// `leadingBlank` every line starts with one blank, as the shared routine's box does.
void drawPrinterProblemBox(TextPrinter& out, int row, int col, bool leadingBlank);

// The box of the shared error routine, at row 15, column 2: waits for a key; Esc closes all
// files. Either way the screen is cleared and the routine returns.
void showSharedPrinterProblemBox(App& app);

// What the user chose in the box: the printer is fixed (print the failed statement again), or
// give up (Esc).
enum class PrinterBoxChoice { kFixed, kAbort };

// The printed report's box, at row 17, column 25, over its progress screen. Esc clears the
// screen, closes all files and releases Ctrl+S; another key (an extended one too) takes the box
// away again, restoring the blue under it. A `reason` the printer gave (a file that is a symbolic
// link, a device that is not there) stands in the row above the box while it is up.
PrinterBoxChoice showReportPrinterProblemBox(App& app, std::string_view reason = {});

// The screen viewer's box, written onto its form at row 15, column 2. Either way the form is
// cleared after a beep; Esc has closed all files first.
PrinterBoxChoice showViewerPrinterProblemBox(App& app, Form& form);

}  // namespace wayfarlex
