/*
 * Takes an OpenStreetMap object from its tags to a listing with its point, kind and id, and later
 * draws a file's finished places from their set, entering the counts on the way.
 */
#include "roamr-data/compose/osm_import_tally.h"

#include <utility>

namespace wayfarlex::data {

std::optional<OsmPlace> osmPlaceFrom(const OsmTagLookup& tags, GeoPoint point, OsmObjectKind kind,
                                     int64_t id, ImportSummary& summary) {
  // Counted before composing, so that places left out are among those read.
  summary.countRead();
  ComposedListing listing = osmListing(tags, summary);
  if (listing.leftOut) {
    summary.leaveOut(*listing.leftOut);
    return std::nullopt;
  }
  OsmPlace place;
  place.fields = std::move(listing.fields);
  place.point = point;
  place.kind = kind;
  place.id = id;
  return place;
}

std::vector<OsmPlace> finishedPlaces(OsmPlaceSet& places, OsmImportTally& tally,
                                     ImportSummary& summary) {
  // Added, not assigned, so one tally can run over several files.
  tally.stateBoundaries += static_cast<int64_t>(places.stateCount());
  OsmPlaceSetTally finished;
  std::vector<OsmPlace> listed = places.finish(finished);
  summary.countJoined(finished.joinedToNode);
  return listed;
}

}  // namespace wayfarlex::data
