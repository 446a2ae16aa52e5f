#include "search/searchna.h"

#include <utility>

#include "listing/listing_record.h"
#include "query/name_match.h"
#include "search/scan_loop.h"

namespace wayfarlex {
namespace {

constexpr SearchSetup kNameSetup{"SEARCHNA-other", "SEARCHNA - no data file"};

void drawProgressScreen(TextPrinter& out, const SharedState& state) {
  drawProgressFrame(out);
  // A name too long for the row runs on at the start of the next one.
  out.locate(10, 20);
  out.print("Name of point of interest: " + state.SearchName, false);
}

}  // namespace

void SEARCHNA(App& app) {
  runSearch(app, kNameSetup, [&app] {
    SharedState& state = app.state;
    state.SearchType = SearchKind::kName;
    drawProgressScreen(app.runtime.text(), state);
    state.ScrambleOffset = kScrambleOffset;
    PreparedName prepared = prepareNameCriteria(state, state.ScrambleOffset);
    // The stored SearchName stays in the state, as the search has always left it.
    static_cast<Criteria&>(state) = prepared.criteria;
    return std::move(prepared.match);
  });
}

}  // namespace wayfarlex
