#pragma once

namespace wayfarlex {

// The range round a city: 10, 50 or 100 miles ("LOW", "MEDIUM" and "HIGH" of old).
enum class Range { kNone, kLow, kMedium, kHigh };

// The latitude/longitude box round a city centre, in single precision as the search has always
// computed it. A listing must lie strictly inside: one exactly on an edge is outside.
struct SearchBox {
  float latMin = 0;
  float latMax = 0;
  float lonMin = 0;
  float lonMax = 0;

  bool contains(float lat, float lon) const {
    return latMin < lat && lat < latMax && lonMin < lon && lon < lonMax;
  }
};

// Half the box's height in degrees of latitude for a range; 0 (a box with no inside) when no
// range is set.
float rangeHalfHeight(Range range);

// The box for a centre (west longitude positive): the half-width is the half-height scaled by
// 1/cos(latitude), so it spans the same distance on the ground.
SearchBox makeSearchBox(float centerLat, float centerLon, Range range);

}  // namespace wayfarlex
