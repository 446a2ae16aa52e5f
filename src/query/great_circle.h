#pragma once

#include "query/search_box.h"

namespace wayfarlex {

// The mean radius of the Earth, in miles.
inline constexpr double kEarthRadiusMiles = 3958.8;

// The great-circle distance in miles between two points given in signed degrees (the sign
// convention does not matter as long as both points share it), by the haversine formula.
double greatCircleMiles(double lat1, double lon1, double lat2, double lon2);

// A box, in the stored form (west longitude positive, single precision), that holds strictly
// inside it every point within `miles` of the point (`latitude`, `longitude` east positive):
// the search round any point reads the sidecar as a city's does, and only the listings in the
// box have their distance worked out. Near a pole or across the 180th meridian it spans every
// longitude.
SearchBox boxAround(double latitude, double longitude, double miles);

}  // namespace wayfarlex
