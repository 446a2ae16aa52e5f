#pragma once

#include "app/app.h"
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

}  // namespace wayfarlex
