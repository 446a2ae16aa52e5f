/*
 * Finds the state for a point through a locator built once, and counts the points that got one.
 */
#include "roamr-data/compose/state_from_point.h"

namespace wayfarlex::data {

std::string_view StateFromPoint::stateOf(double lat, double lon) {
  if (!locator_) locator_.emplace();
  const std::string_view state = locator_->stateNear(lat, lon);
  if (!state.empty()) ++found_;
  return state;
}

}  // namespace wayfarlex::data
