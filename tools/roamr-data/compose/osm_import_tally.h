#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_place_set.h"

namespace wayfarlex::data {

// What an import of OpenStreetMap extracts did, for its closing summary.
struct OsmImportTally {
  int64_t nodes = 0;
  int64_t ways = 0;
  int64_t relations = 0;
  int64_t written = 0;
  // Tagged places weighed by the table and left out, by reason.
  int64_t noSubject = 0;
  int64_t unnamed = 0;
  int64_t outsideStates = 0;
  int64_t noOutline = 0;     // an area whose outline the file does not hold whole
  int64_t badOutline = 0;    // a multipolygon whose outline is open, crosses itself or has no area
  int64_t badLocation = 0;   // a node without coordinates, or off the globe
  int64_t repeated = 0;      // the same object in an earlier file
  int64_t joinedToNode = 0;  // an area given as one listing with the node of its name inside it
  int64_t statesFromBoundary = 0;
  int64_t stateBoundaries = 0;
  int64_t cutTagValues = 0;  // longer than the reader takes: cut, the object kept
  OsmFieldTally fields;

  int64_t leftOut() const {
    return noSubject + unnamed + outsideStates + noOutline + badOutline + badLocation + repeated;
  }
  void countLeftOut(OsmLeftOut reason);
};

// The place an object's tags describe, or nothing, the reason counted in `tally`.
std::optional<OsmPlace> osmPlaceFrom(const OsmTagLookup& tags, GeoPoint point, OsmObjectKind kind,
                                     int64_t id, OsmImportTally& tally);

// The listings of one file's places, what finishing them did counted in `tally`.
std::vector<OsmPlace> finishedPlaces(OsmPlaceSet& places, OsmImportTally& tally);

// The closing summary: the listings written, the places left out by reason, what was changed.
void printOsmSummary(const OsmImportTally& tally, std::ostream& err);

}  // namespace wayfarlex::data
