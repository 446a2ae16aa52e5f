#pragma once

#include <string_view>

#include "platform/screen/text_printer.h"

namespace wayfarlex {

// The screen a search or the report draws while it works: a blue frame over rows 1 to 23 and a
// white notice box at row 4, column 23, whose first line says what is going on (32 columns)
// and whose second tells how to stop it. Leaves the colours at bright white on blue, in which
// the criteria and the figures follow.
void drawWorkScreen(TextPrinter& out, std::string_view notice);

}  // namespace wayfarlex
