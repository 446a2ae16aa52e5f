/*
 * Paints the screen from the back forward: black, then the blue frame, then the notice box over
 * its blank rows.
 */
#include "app/work_screen.h"

#include "platform/screen/box_drawing.h"
#include "platform/screen/text_format.h"

namespace wayfarlex {

void drawWorkScreen(TextPrinter& out, std::string_view notice) {
  out.color(DosColour::kBlack, DosColour::kBlack);
  out.cls();
  const BoxStyle& box = kSingleBox;
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(1, 1);
  out.print(boxLine(box.topLeft, repeatChar(78, box.top), box.topRight), false);
  // The edges take rows 1 and 23, so 21 side rows lie between them, each 1 + 78 + 1 = 80 columns.
  for (int row = 2; row <= 22; ++row) {
    out.locate(row, 1);
    out.print(boxLine(box.side, repeatChar(78, ' '), box.side), false);
  }
  out.locate(23, 1);
  out.print(boxLine(box.bottomLeft, repeatChar(78, box.top), box.bottomRight), false);

  out.color(DosColour::kBlack, DosColour::kBrightWhite);
  out.locate(4, 23);
  out.print(boxLine(box.topLeft, repeatChar(32, box.top), box.topRight), false);
  out.locate(5, 23);
  // Nothing here pads or cuts the notice, so the caller must give it its full width.
  out.print(boxLine(box.side, notice, box.side), false);
  out.locate(6, 23);
  out.print(boxLine(box.side, "        <Esc> to abort.         ", box.side), false);
  out.locate(7, 23);
  out.print(boxLine(box.bottomLeft, repeatChar(32, box.top), box.bottomRight), false);
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
}

}  // namespace wayfarlex
