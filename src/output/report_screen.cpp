#include "output/report_screen.h"

#include "app/work_screen.h"
#include "output/listing_text.h"

namespace wayfarlex {

void drawReportScreen(TextPrinter& out, const SharedState& state) {
  drawWorkScreen(out, "   Printing...  Please wait.    ");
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
