#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "roamr-data/base/listing_fields.h"
#include "roamr-data/compose/osm_geometry.h"
#include "roamr-data/compose/state_rule.h"

namespace wayfarlex::data {

// The kind of OpenStreetMap object a place comes from.
enum class OsmObjectKind { kNode, kWay, kRelation };

// One place found in a file, before the state boundaries and the node-and-area rule are applied.
struct OsmPlace {
  ListingFields fields;  // all but the coordinates; the state empty when the tags name none
  GeoPoint point;
  OsmObjectKind kind = OsmObjectKind::kNode;
  int64_t id = 0;
  std::optional<Outline> outline;  // areas only
};

// What finishing a file's places did.
struct OsmPlaceSetTally {
  int64_t joinedToNode = 0;  // areas given as one listing with the node of their name inside
};

// The places of one file and its state boundaries, made into listings at the end.
class OsmPlaceSet {
 public:
  void add(OsmPlace place) { places_.push_back(std::move(place)); }
  void addState(std::string code, Outline outline) {
    states_.emplace_back(std::move(code), std::move(outline));
  }
  size_t size() const { return places_.size(); }
  size_t stateCount() const { return states_.size(); }
  // The state boundaries, for the places of every input.
  StateBoundaries takeStates() { return std::move(states_); }

  // The places. A place mapped as a node and as the building or area round it is one listing:
  // the node's, when the area has the same name (both in capitals) and holds the node; the area
  // fills the fields the node leaves empty and adds its subjects up to three (fillEmptyFields).
  std::vector<OsmPlace> finish(OsmPlaceSetTally& tally);

 private:
  void joinNodesAndAreas(OsmPlaceSetTally& tally);

  std::vector<OsmPlace> places_;
  StateBoundaries states_;
};

}  // namespace wayfarlex::data
