#pragma once

#include <cstdint>
#include <optional>

#include "listing/listing_index.h"
#include "platform/system/random_file.h"
#include "query/criteria.h"
#include "query/selection.h"

namespace wayfarlex {

// How a search without a screen ended, as the program's searches end.
enum class QueryEnd {
  kComplete,    // every listing read, and at least 10 of them
  kFailed,      // a run-time error at listing RecNum (0 when before the first)
  kNoDataFile,  // every listing read, but fewer than 10: the program's "no data file"
};

struct QueryOutcome {
  QueryEnd end = QueryEnd::kComplete;
  Selection selection;
  int32_t BlockCount = 0;
  // The last listing read; on a run-time error, the listing where it was raised.
  int32_t RecNum = 0;
  int errorNumber = 0;  // the run-time error's number when kFailed
  // Whether the test could read a sidecar and so looked for one, and what it found.
  bool sidecarLookedFor = false;
  SidecarStatus sidecar = SidecarStatus::kAbsent;
  // The matching sidecar the search read, still open, for a caller that reads on in it rather
  // than opening and matching it again; nothing when the search read none.
  std::optional<ListingIndex> sidecarIndex;
};

// One search over the open data file `data`, as the program's searches make it but without
// their screen and keys: criteria.SearchType says which (kName the name search, any other
// the geography search); the criteria are prepared as those searches prepare them. A sidecar
// that matches the file is read when the test can use it. Never throws a run-time error: it
// ends the outcome.
QueryOutcome runQuery(const Criteria& criteria, const RandomFile& data);

}  // namespace wayfarlex
