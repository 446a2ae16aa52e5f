#include "roamr-data/compose/osm_import_tally.h"

#include <array>
#include <string_view>
#include <utility>

#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {

void OsmImportTally::countLeftOut(OsmLeftOut reason) {
  switch (reason) {
    case OsmLeftOut::kNoSubject:
      ++noSubject;
      break;
    case OsmLeftOut::kUnnamed:
      ++unnamed;
      break;
    case OsmLeftOut::kOutsideStates:
      ++outsideStates;
      break;
  }
}

std::optional<OsmPlace> osmPlaceFrom(const OsmTagLookup& tags, GeoPoint point, OsmObjectKind kind,
                                     int64_t id, OsmImportTally& tally) {
  OsmListing listing = osmListing(tags, tally.fields);
  if (listing.leftOut) {
    tally.countLeftOut(*listing.leftOut);
    return std::nullopt;
  }
  OsmPlace place;
  place.fields = std::move(listing.fields);
  place.point = point;
  place.kind = kind;
  place.id = id;
  return place;
}

std::vector<OsmPlace> finishedPlaces(OsmPlaceSet& places, OsmImportTally& tally) {
  tally.stateBoundaries += static_cast<int64_t>(places.stateCount());
  OsmPlaceSetTally finished;
  std::vector<OsmPlace> listed = places.finish(finished);
  tally.joinedToNode += finished.joinedToNode;
  tally.statesFromBoundary += finished.statesFromBoundary;
  tally.outsideStates += finished.outsideStates;
  return listed;
}

void printOsmSummary(const OsmImportTally& t, std::ostream& err) {
  err << kTool << "places written " << t.written << ", left out " << t.leftOut() << '\n';
  const std::array<std::pair<int64_t, std::string_view>, 5> reasons = {{
      {t.noSubject, "with no subject in the table (not open to visitors, say)"},
      {t.unnamed, "without a name"},
      {t.outsideStates, "outside the 50 states and DC, or in no state boundary of the file"},
      {t.noOutline, "without their nodes or outline in the file"},
      {t.repeated, "already read from an earlier file"},
  }};
  for (const auto& [count, reason] : reasons) {
    if (count > 0) err << "  left out " << groupedNumber(count) << ' ' << reason << '\n';
  }
  const OsmFieldTally& f = t.fields;
  err << "areas joined to the node of their name inside them: " << t.joinedToNode << '\n'
      << "states from boundaries: " << t.statesFromBoundary
      << " (state boundaries read: " << t.stateBoundaries << ")\n"
      << "left blank: " << f.phonesBad << " phones in no US form, " << f.zipsBad
      << " ZIP codes not 5 digits\n"
      << "shortened (full text in the description): " << f.shortenedNames << " names, "
      << f.shortenedStreets << " streets, " << f.shortenedCities << " cities\n"
      << "characters replaced: " << f.replacedCharacters << '\n';
}

}  // namespace wayfarlex::data
