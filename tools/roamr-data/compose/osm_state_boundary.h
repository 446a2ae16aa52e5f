#pragma once

#include <optional>
#include <string>

#include "roamr-data/compose/osm_subjects.h"

namespace wayfarlex::data {

// The state a boundary=administrative, admin_level=4 outline stands for, by its ISO3166-2 code
// ("US-NM" gives "NM"); nullopt for every other object, and for the provinces and territories
// outside the 50 states and DC.
std::optional<std::string> stateOfBoundary(const OsmTagLookup& tags);

}  // namespace wayfarlex::data
