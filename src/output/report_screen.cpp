/*
 * Draws the report's wait screen from the search held in the shared state, and separately a
 * counter line that can be redrawn without repainting the rest.
 */
#include "output/report_screen.h"

#include <array>
#include <string>

#include "app/work_screen.h"
#include "query/search_words.h"

namespace wayfarlex {

void drawReportScreen(TextPrinter& out, const SharedState& state) {
  drawWorkScreen(out, "   Printing...  Please wait.    ");
  out.locate(11, 4);
  const SearchWords words = describeSearch(state);
  out.print("Selected with: " + words.selectedWith, false);
  out.locate(12, 4);
  // Fifteen blanks match the width of "Selected with: ", so the subjects start at column 19, under
  // the search words.
  std::string subjects(15, ' ');
  // A name search has no subjects; the geography search shows all three, "not used" too.
  if (words.geography) {
    const std::array<std::string, 3>& chosen = words.geography->subjects;
    subjects += chosen[0] + " " + chosen[1] + " " + chosen[2];
  }
  out.print(subjects, false);
}

// Every call starts at the same cell and blanks nothing first, so a shorter line would leave old
// digits behind.
void showPrintingLine(TextPrinter& out, int32_t matchNumber, int32_t matchCount) {
  out.locate(15, 30);
  out.print("Printing #", false);
  out.printNumber(matchNumber);
  out.print(" of ", false);
  out.printNumber(matchCount);
}

}  // namespace wayfarlex
