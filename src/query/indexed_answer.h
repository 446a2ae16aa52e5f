#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wayfarlex {

// A search's whole answer worked out from a sidecar's index rather than a scan of its columns:
// what the scan would select, and where it would stop.
struct IndexedAnswer {
  // The listings the test selects, ascending, all before failAt.
  std::vector<int32_t> selected;
  // The first listing whose test raises a run-time error, where the scan would end: nothing at
  // or after it is selected, and the error is raised when it comes.
  std::optional<int32_t> failAt;
};

}  // namespace wayfarlex
