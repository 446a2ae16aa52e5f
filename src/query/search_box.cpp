#include "query/search_box.h"

#include <cmath>

namespace wayfarlex {

float rangeHalfHeight(Range range) {
  if (range == Range::kHigh) return 1.448F;
  if (range == Range::kMedium) return 0.724F;
  if (range == Range::kLow) return 0.1448F;
  return 0.0F;
}

SearchBox makeSearchBox(float centerLat, float centerLon, Range range) {
  // The degrees-to-radians factor the search has always used, in single precision.
  constexpr float kRadiansPerDegree = 0.0174533F;
  const float d = rangeHalfHeight(range);
  const float w = d * (1.0F / std::cos(centerLat * kRadiansPerDegree));
  return SearchBox{centerLat - d, d + centerLat, centerLon - w, w + centerLon};
}

}  // namespace wayfarlex
