#pragma once

#include <cstdint>
#include <string>

#include "query/criteria.h"
#include "query/selection.h"

namespace wayfarlex {

// The block of program-wide variables through which the forms and the code modules hand each
// other everything: the criteria, the selection, and the reading state. Counters and listing
// numbers are 32-bit: a data file may hold any number of listings.
struct SharedState : Criteria, Selection {
  static constexpr int16_t kSelected = MatchMarks::kSelected;
  static constexpr int16_t kNotSelected = MatchMarks::kNotSelected;
  // The title form allocates room for listings 1 to 5000; a search sizes the marks for its file.
  static constexpr int32_t kInitialMatchListSize = 5001;

  // Reading state.
  int32_t RecNum = 0;
  int32_t MatchNumber = 0;
  int32_t BlockCount = 0;
  int32_t ScrambleOffset = 0;

  std::string ErrorLocation;
};

}  // namespace wayfarlex
