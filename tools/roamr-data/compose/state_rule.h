#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing/state_locator.h"
#include "roamr-data/compose/osm_geometry.h"

namespace wayfarlex::data {

// The state a column or tag names: a code of the 50 states and DC, in any case ("nm", "US-NM"),
// or a name in any case ("New Mexico", "new mexico", "District of Columbia") give "NM";
// kOutsideStates for another two-letter code (a territory, a province); nullopt for anything
// else.
inline constexpr std::string_view kOutsideStates = "--";
std::optional<std::string> stateFromText(std::string_view text);

// The state outlines of every input of one build, for the places that name no state.
using StateBoundaries = std::vector<std::pair<std::string, Outline>>;

// The state of a place that names none: the first boundary of the inputs that holds it, or
// nothing.
std::optional<std::string> stateHolding(GeoPoint point, const StateBoundaries& boundaries);

// The state of a place that names none and that no boundary of the inputs holds (a city
// extract seldom carries its state's boundary): the state whose Census outline holds it or, for
// a pier or an islet the generalised outlines leave out, lies within kStateToleranceMiles of
// it. The outlines' index is built at the first question.
class OutlineStates {
 public:
  std::optional<std::string> stateAt(GeoPoint point);

 private:
  std::optional<StateLocator> locator_;
};

}  // namespace wayfarlex::data
