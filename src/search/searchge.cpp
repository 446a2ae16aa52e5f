/*
 * Runs the geography-and-subject search by handing the common scan loop a setup and a callback,
 * which prepares the criteria, draws the progress screen and returns the matcher built from them.
 */
#include "search/searchge.h"

#include <string>

#include "query/geography_match.h"
#include "search/scan_loop.h"

namespace wayfarlex {
namespace {

void drawProgressScreen(TextPrinter& out, const SharedState& state) {
  drawProgressFrame(out);
  out.locate(10, 23);
  out.print("Geography: " + state.GeoChoice + "  " + state.RangeText, false);
  out.locate(12, 23);
  out.print("Subject 1: " + state.Subject1, false);
  out.locate(14, 23);
  out.print("Subject 2: " + state.Subject2, false);
  out.locate(16, 23);
  out.print("Subject 3: " + state.Subject3, false);
}

constexpr SearchSetup kGeographySetup{"SEARCHGE-other", "SEARCHGE - no data file"};

}  // namespace

void SEARCHGE(App& app) {
  runSearch(app, kGeographySetup, [&app] {
    SharedState& state = app.state;
    // Only the Criteria part of the state is overwritten. This comes first because the matcher
    // below is built from the state.
    static_cast<Criteria&>(state) = prepareGeographyCriteria(state);
    drawProgressScreen(app.runtime.text(), state);
    state.ScrambleOffset = kScrambleOffset;
    return GeographyMatch(state, state.ScrambleOffset);
  });
}

}  // namespace wayfarlex
