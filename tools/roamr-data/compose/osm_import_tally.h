#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_place_set.h"

namespace wayfarlex::data {

// What reading OpenStreetMap objects did, besides the listings' summary.
struct OsmImportTally {
  int64_t nodes = 0;
  int64_t ways = 0;
  int64_t relations = 0;
  int64_t stateBoundaries = 0;
};

// The place an object's tags describe, or nothing, the reason counted in `summary`.
std::optional<OsmPlace> osmPlaceFrom(const OsmTagLookup& tags, GeoPoint point, OsmObjectKind kind,
                                     int64_t id, ImportSummary& summary);

// The listings of one file's places, the joins of nodes and areas counted in `summary`.
std::vector<OsmPlace> finishedPlaces(OsmPlaceSet& places, OsmImportTally& tally,
                                     ImportSummary& summary);

}  // namespace wayfarlex::data
