#pragma once

#include "app/shared_state.h"
#include "platform/screen/text_printer.h"

namespace wayfarlex {

// The report's progress screen on the direct text screen: the blue frame, the white notice
// with "<Esc> to abort." and what selected the listings at rows 11 and 12.
void drawReportScreen(TextPrinter& out, const SharedState& state);
// "Printing # n of m " at row 15, column 30, as each listing is printed.
void showPrintingLine(TextPrinter& out, int32_t matchNumber, int32_t matchCount);

}  // namespace wayfarlex
