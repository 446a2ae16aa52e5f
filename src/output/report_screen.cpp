#include "output/report_screen.h"

#include "output/listing_text.h"
#include "platform/screen/box_drawing.h"
#include "platform/screen/text_format.h"

namespace wayfarlex {

void drawReportScreen(TextPrinter& out, const SharedState& state) {
  out.color(DosColour::kBlack, DosColour::kBlack);
  out.cls();
  const BoxStyle& box = kSingleBox;
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(1, 1);
  out.print(boxLine(box.topLeft, repeatChar(78, box.top), box.topRight), false);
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
  out.print(boxLine(box.side, "   Printing...  Please wait.    ", box.side), false);
  out.locate(6, 23);
  out.print(boxLine(box.side, "        <Esc> to abort.         ", box.side), false);
  out.locate(7, 23);
  out.print(boxLine(box.bottomLeft, repeatChar(32, box.top), box.bottomRight), false);

  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(11, 4);
  out.print("Selected with: " + selectionText(state), false);
  out.locate(12, 4);
  std::string subjects(15, ' ');
  // A name search has no subjects; the geography search shows all three, "not used" too.
  if (state.SearchType != SearchKind::kName) {
    subjects += state.Subject1 + " " + state.Subject2 + " " + state.Subject3;
  }
  out.print(subjects, false);
}

void showPrintingLine(TextPrinter& out, int32_t matchNumber, int32_t matchCount) {
  out.locate(15, 30);
  out.print("Printing #", false);
  out.printNumber(matchNumber);
  out.print(" of ", false);
  out.printNumber(matchCount);
}

}  // namespace wayfarlex
