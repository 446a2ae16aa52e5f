#include "roamr-data/compose/osm_place_set.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "roamr-data/base/coordinate_text.h"

namespace wayfarlex::data {
namespace {

std::string lowerName(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void fillFrom(ListingFields& node, const ListingFields& area) {
  const auto subjectsEnd = node.begin() + slot::kSubject3 + 1;
  for (size_t s = slot::kSubject1; s <= slot::kSubject3; ++s) {
    const std::string& subject = area[s];
    if (subject.empty() || std::find(node.begin(), subjectsEnd, subject) != subjectsEnd) continue;
    const auto free = std::find(node.begin(), subjectsEnd, std::string());
    if (free != subjectsEnd) *free = subject;
  }
  for (const size_t s : {slot::kStreet, slot::kCity, slot::kState, slot::kZip}) {
    if (node[s].empty()) node[s] = area[s];
  }
  if (node[slot::kPhone].empty()) {
    node[slot::kAreaCode] = area[slot::kAreaCode];
    node[slot::kPhone] = area[slot::kPhone];
  }
  if (node[slot::kDesc1].empty()) {
    std::copy(area.begin() + slot::kDesc1, area.begin() + slot::kDesc1 + field::kDescLineCount,
              node.begin() + slot::kDesc1);
  }
}

}  // namespace

std::vector<OsmPlace> OsmPlaceSet::finish(OsmPlaceSetTally& tally) {
  joinNodesAndAreas(tally);
  giveStates(tally);
  for (OsmPlace& place : places_) {
    place.fields[slot::kLatitude] = storedCoordinateText(place.point.lat);
    place.fields[slot::kLongitude] = storedCoordinateText(-place.point.lon);  // west positive
  }
  return std::move(places_);
}

void OsmPlaceSet::joinNodesAndAreas(OsmPlaceSetTally& tally) {
  std::unordered_multimap<std::string, size_t> nodesByName;
  for (size_t i = 0; i < places_.size(); ++i) {
    if (places_[i].kind == OsmObjectKind::kNode) {
      nodesByName.emplace(lowerName(places_[i].fields[slot::kName]), i);
    }
  }
  if (nodesByName.empty()) return;
  std::vector<bool> joined(places_.size(), false);
  for (size_t i = 0; i < places_.size(); ++i) {
    const OsmPlace& area = places_[i];
    if (!area.outline) continue;
    const auto [from, to] = nodesByName.equal_range(lowerName(area.fields[slot::kName]));
    for (auto it = from; it != to; ++it) {
      OsmPlace& node = places_[it->second];
      if (!area.outline->contains(node.point)) continue;
      fillFrom(node.fields, area.fields);
      joined[i] = true;
    }
    if (joined[i]) ++tally.joinedToNode;
  }
  size_t kept = 0;
  for (size_t i = 0; i < places_.size(); ++i) {
    if (joined[i]) continue;
    if (kept != i) places_[kept] = std::move(places_[i]);
    ++kept;
  }
  places_.resize(kept);
}

void OsmPlaceSet::giveStates(OsmPlaceSetTally& tally) {
  size_t kept = 0;
  for (size_t i = 0; i < places_.size(); ++i) {
    OsmPlace& place = places_[i];
    if (place.fields[slot::kState].empty()) {
      const auto state = std::find_if(states_.begin(), states_.end(), [&](const auto& entry) {
        return entry.second.contains(place.point);
      });
      if (state == states_.end()) {
        ++tally.outsideStates;
        continue;
      }
      place.fields[slot::kState] = state->first;
      ++tally.statesFromBoundary;
    }
    place.outline.reset();
    if (kept != i) places_[kept] = std::move(place);
    ++kept;
  }
  places_.resize(kept);
}

}  // namespace wayfarlex::data
