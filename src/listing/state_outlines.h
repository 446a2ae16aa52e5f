#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace wayfarlex {

// The outlines of the 50 states and DC, compiled in from the vendored us-atlas file
// (data/us-atlas): degrees, east and north positive, as the Census Bureau's 1:10,000,000
// cartographic boundary files give them. The territories are left out: no listing lies there.
struct OutlinePoint {
  float lon;
  float lat;
};

// One closed ring (its last point the same as its first) of kStateOutlinePoints.
struct OutlineRing {
  uint32_t firstPoint;
  uint32_t pointCount;
};

// A state and its rings, outer rings and holes alike: a point is inside by the even-odd rule.
struct StateOutline {
  std::string_view code;  // "CA"
  std::string_view name;  // "California"
  int fips;               // the Census Bureau's number: 6 for California
  uint32_t firstRing;
  uint32_t ringCount;
};

struct StateOutlineTable {
  std::span<const OutlinePoint> points;
  std::span<const OutlineRing> rings;
  std::span<const StateOutline> states;  // the 51, by code

  std::span<const OutlineRing> ringsOf(const StateOutline& state) const {
    return rings.subspan(state.firstRing, state.ringCount);
  }
  std::span<const OutlinePoint> pointsOf(const OutlineRing& ring) const {
    return points.subspan(ring.firstPoint, ring.pointCount);
  }
};

// Written at build time from data/us-atlas/states-10m.json.
const StateOutlineTable& stateOutlineTable();

}  // namespace wayfarlex
