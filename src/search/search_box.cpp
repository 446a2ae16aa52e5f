#include "search/search_box.h"

#include <cmath>

namespace wayfarlex {

float rangeHalfHeight(std::string_view rangeCode) {
  if (rangeCode == "HIGH") return 1.448F;
  if (rangeCode == "MEDIUM") return 0.724F;
  if (rangeCode == "LOW") return 0.1448F;
  return 0.0F;
}

SearchBox makeSearchBox(float centerLat, float centerLon, std::string_view rangeCode) {
  // The degrees-to-radians factor the search has always used, in single precision.
  constexpr float kRadiansPerDegree = 0.0174533F;
  const float d = rangeHalfHeight(rangeCode);
  const float w = d * (1.0F / std::cos(centerLat * kRadiansPerDegree));
  return SearchBox{centerLat - d, d + centerLat, centerLon - w, w + centerLon};
}

}  // namespace wayfarlex
