/*
 * Runs one whole search over an open data file. The search type picks the test, a shared loop
 * drives it through a ScanEngine, and the outcome is filled in place, so an error that ends the
 * scan keeps the progress made until then.
 */
#include "query/query_run.h"

#include <new>
#include <optional>
#include <span>
#include <utility>

#include "listing/data_file.h"
#include "listing/listing_scanner.h"
#include "platform/system/runtime_error.h"
#include "query/geography_match.h"
#include "query/name_match.h"
#include "query/scan_engine.h"

namespace wayfarlex {
namespace {

template <class Test>
void scanAll(Test test, const RandomFile& data, QueryOutcome& outcome) {
  ListingScanner scanner(data);
  const int32_t count = scanner.listingCount();
  outcome.BlockCount = count;
  outcome.selection.startScan(count);
  std::optional<ListingIndex> index;
  if (test.readsSidecar()) {
    outcome.sidecarLookedFor = true;
    index = ListingIndex::open(data, count, &outcome.sidecar);
  }
  ScanEngine engine(scanner, std::move(test), std::move(index));
  while (outcome.RecNum < count) {
    const int32_t n = outcome.RecNum + 1;
    // Runs that an index's answer knows hold nothing are passed at once.
    const int32_t through = engine.unselectedThrough(n, count);
    // A result of n - 1 means listing n must be judged, so only a run of at least one listing is
    // passed here.
    if (through >= n) {
      outcome.RecNum = through;
      continue;
    }
    // Until judge returns, listing n is the one being read.
    outcome.RecNum = n;
    const std::span<const uint8_t> verdicts = engine.judge(n, count);
    outcome.selection.markRun(n, verdicts);
    // A run may end before count: from n = 5, three verdicts cover 5 to 7, and the next turn
    // starts at 8.
    outcome.RecNum = n + static_cast<int32_t>(verdicts.size()) - 1;
  }
  // Not reached when judge raises, so a failed search hands no sidecar on.
  outcome.sidecarIndex = engine.releaseIndex();
}

}  // namespace

QueryOutcome runQuery(const Criteria& criteria, const RandomFile& data) {
  QueryOutcome outcome;
  try {
    if (criteria.SearchType == SearchKind::kName) {
      scanAll(prepareNameCriteria(criteria).match, data, outcome);
    } else {
      scanAll(GeographyMatch(prepareGeographyCriteria(criteria)), data, outcome);
    }
  } catch (const RuntimeError& error) {
    outcome.end = QueryEnd::kFailed;
    outcome.errorNumber = error.number();
    return outcome;
  } catch (const std::bad_alloc&) {
    outcome.end = QueryEnd::kFailed;
    outcome.errorNumber = err::kOutOfMemory;
    return outcome;
  }
  // Errors have returned above, so a short file whose scan failed stays kFailed.
  if (outcome.RecNum < kFewestListings) outcome.end = QueryEnd::kNoDataFile;
  return outcome;
}

}  // namespace wayfarlex
