/*
 * Fills the empty fields of nodes from the areas of the same name that hold them, then drops those
 * areas and hands the remaining places over.
 */
#include "roamr-data/compose/osm_place_set.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "roamr-data/compose/listing_join.h"

namespace wayfarlex::data {

std::vector<OsmPlace> OsmPlaceSet::finish(OsmPlaceSetTally& tally) {
  joinNodesAndAreas(tally);
  for (OsmPlace& place : places_) place.outline.reset();
  return std::move(places_);
}

void OsmPlaceSet::joinNodesAndAreas(OsmPlaceSetTally& tally) {
  std::unordered_multimap<std::string, size_t> nodesByName;
  for (size_t i = 0; i < places_.size(); ++i) {
    if (places_[i].kind == OsmObjectKind::kNode) {
      nodesByName.emplace(places_[i].fields[slot::kName], i);
    }
  }
  if (nodesByName.empty()) return;
  // Joined areas are only marked in this loop, because nodesByName holds indexes into places_ that
  // removing an element would shift.
  std::vector<bool> joined(places_.size(), false);
  for (size_t i = 0; i < places_.size(); ++i) {
    const OsmPlace& area = places_[i];
    if (!area.outline) continue;
    const auto [from, to] = nodesByName.equal_range(area.fields[slot::kName]);
    for (auto it = from; it != to; ++it) {
      OsmPlace& node = places_[it->second];
      if (!area.outline->contains(node.point)) continue;
      fillEmptyFields(node.fields, area.fields);
      joined[i] = true;
    }
    // An area that fills several nodes counts once.
    if (joined[i]) ++tally.joinedToNode;
  }
  size_t kept = 0;
  for (size_t i = 0; i < places_.size(); ++i) {
    if (joined[i]) continue;
    // The places that stay slide down in their order; one already in its seat is skipped so that
    // it is not moved onto itself.
    if (kept != i) places_[kept] = std::move(places_[i]);
    ++kept;
  }
  places_.resize(kept);
}

}  // namespace wayfarlex::data
