#pragma once

namespace wayfarlex {

// The mean radius of the Earth, in miles.
inline constexpr double kEarthRadiusMiles = 3958.8;

// The great-circle distance in miles between two points given in signed degrees (the sign
// convention does not matter as long as both points share it), by the haversine formula.
double greatCircleMiles(double lat1, double lon1, double lat2, double lon2);

}  // namespace wayfarlex
