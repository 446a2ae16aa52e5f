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

SearchBox boxAround(double latitude, double longitude, double miles) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // Enough to cover the rounding of the box to single precision and of the distance itself.
  constexpr double kMargin = 1e-3;
  const double angle = miles / kEarthRadiusMiles;  // radians of arc
  const double halfHeight = std::min(angle * kDegrees, 180.0) + kMargin;
  const double stored = -longitude;
  SearchBox box{static_cast<float>(latitude - halfHeight),
                static_cast<float>(latitude + halfHeight), -1000.0F, 1000.0F};
  // The widest longitude a point within the angle can differ by, where the box stays off the
  // poles and short of a half turn.
  const double reach =
      std::sin(std::min(angle, std::numbers::pi / 2)) / std::cos(latitude / kDegrees);
  if (std::abs(latitude) + halfHeight < 89.0 && reach < 1.0) {
    const double halfWidth = std::asin(reach) * kDegrees + kMargin;
    if (std::abs(stored) + halfWidth < 180.0) {
      box.lonMin = static_cast<float>(stored - halfWidth);
      box.lonMax = static_cast<float>(stored + halfWidth);
    }
  }
  return box;
}

}  // namespace wayfarlex
