#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "listing/state_locator.h"

namespace wayfarlex::data {

// The state of a place whose own data (its columns, its tags, a state boundary given with it)
// names none: the state whose outline holds its point or, for a pier or an islet the
// generalised outlines leave out, the one within their tolerance. Every source asks here, so
// the rule and its count are the same for all of them. The outlines' index is built at the
// first question, so an import whose places all name their state never builds it.
class StateFromPoint {
 public:
  // The two-letter code, or empty when the point is in no state. Degrees signed, west negative.
  std::string_view stateOf(double lat, double lon);

  // How many places were given a state this way.
  int64_t found() const { return found_; }

 private:
  std::optional<StateLocator> locator_;
  int64_t found_ = 0;
};

}  // namespace wayfarlex::data
