#include "query/great_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wayfarlex {

double greatCircleMiles(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadians = std::numbers::pi / 180.0;
  const double dLat = (lat2 - lat1) * kRadians;
  const double dLon = (lon2 - lon1) * kRadians;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) *
                       std::sin(dLon / 2);
  // Rounding can carry a just above 1 for points at opposite ends of the Earth.
  return 2 * kEarthRadiusMiles * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

}  // namespace wayfarlex
