#include "listing/state_locator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace wayfarlex {
namespace {

// A band of latitude this high holds a few dozen edges across the whole country.
constexpr double kBandDegrees = 0.05;
// A degree of latitude, and of longitude at the equator, on a sphere of the Earth's mean radius.
constexpr double kMilesPerDegree = 3958.8 * 3.14159265358979323846 / 180.0;

// A longitude difference brought into -180 ... 180, so that a point near the 180th meridian
// measures to the Aleutians the short way.
double wrapDegrees(double degrees) {
  if (degrees > 180) return degrees - 360;
  if (degrees < -180) return degrees + 360;
  return degrees;
}

}  // namespace

StateLocator::StateLocator() : table_(stateOutlineTable()) {
  static_assert(sizeof(uint64_t) * 8 >= 51, "one bit a state");
  south_ = std::numeric_limits<double>::max();
  north_ = std::numeric_limits<double>::lowest();
  std::vector<Edge> edges;
  for (uint32_t s = 0; s < table_.states.size(); ++s) {
    Box box{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const OutlineRing& ring : table_.ringsOf(table_.states[s])) {
      const auto points = table_.pointsOf(ring);
      for (size_t i = 0; i < points.size(); ++i) {
        const OutlinePoint& a = points[i];
        box = {std::min<double>(box.south, a.lat), std::max<double>(box.north, a.lat),
               std::min<double>(box.west, a.lon), std::max<double>(box.east, a.lon)};
        if (i + 1 == points.size()) break;
        const OutlinePoint& b = points[i + 1];
        // A level edge is never crossed by a level ray.
        if (a.lat == b.lat) continue;
        edges.push_back({a.lon, a.lat, b.lon, b.lat, std::max(a.lon, b.lon), s});
      }
    }
    boxes_.push_back(box);
    south_ = std::min(south_, box.south);
    north_ = std::max(north_, box.north);
  }
  bandHeight_ = kBandDegrees;
  const auto bandCount = static_cast<size_t>(std::floor((north_ - south_) / bandHeight_)) + 1;
  std::vector<std::vector<Edge>> bands(bandCount);
  for (const Edge& edge : edges) {
    const double low = std::min(edge.aLat, edge.bLat);
    const double high = std::max(edge.aLat, edge.bLat);
    const auto from = static_cast<size_t>((low - south_) / bandHeight_);
    const auto to = std::min(static_cast<size_t>((high - south_) / bandHeight_), bandCount - 1);
    for (size_t band = from; band <= to; ++band) bands[band].push_back(edge);
  }
  bandStart_.reserve(bandCount + 1);
  for (auto& band : bands) {
    std::sort(band.begin(), band.end(),
              [](const Edge& a, const Edge& b) { return a.eastLon > b.eastLon; });
    bandStart_.push_back(static_cast<uint32_t>(bandEdges_.size()));
    bandEdges_.insert(bandEdges_.end(), band.begin(), band.end());
  }
  bandStart_.push_back(static_cast<uint32_t>(bandEdges_.size()));
}

std::string_view StateLocator::stateAt(double lat, double lon) const {
  // NaN fails both comparisons too.
  if (!(lat >= south_ && lat <= north_)) return {};
  const auto band = static_cast<size_t>((lat - south_) / bandHeight_);
  if (band + 1 >= bandStart_.size()) return {};
  // A ray cast east from the point crosses each state's rings an odd number of times when the
  // point is inside it: one bit a state, turned at each crossing. An edge holds the latitudes
  // from its lower end up to, not including, its upper end, so a ray through a vertex is
  // counted once.
  uint64_t inside = 0;
  const Edge* edge = bandEdges_.data() + bandStart_[band];
  const Edge* end = bandEdges_.data() + bandStart_[band + 1];
  for (; edge != end && edge->eastLon > lon; ++edge) {
    if ((edge->aLat > lat) == (edge->bLat > lat)) continue;
    if (std::min(edge->aLon, edge->bLon) <= lon) {
      const double crossLon =
          edge->aLon + (lat - edge->aLat) * (edge->bLon - edge->aLon) / (edge->bLat - edge->aLat);
      if (crossLon <= lon) continue;
    }
    inside ^= uint64_t{1} << edge->state;
  }
  if (inside == 0) return {};
  return table_.states[static_cast<size_t>(std::countr_zero(inside))].code;
}

std::optional<uint32_t> StateLocator::indexOf(std::string_view code) const {
  const auto found = std::lower_bound(
      table_.states.begin(), table_.states.end(), code,
      [](const StateOutline& state, std::string_view c) { return state.code < c; });
  if (found == table_.states.end() || found->code != code) return std::nullopt;
  return static_cast<uint32_t>(found - table_.states.begin());
}

double StateLocator::milesFromOutline(uint32_t state, double lat, double lon) const {
  // Measured in a plane laid on the Earth at the point: near enough over the few hundred miles
  // that a misplaced listing is off by.
  const double squeeze = std::cos(lat * 3.14159265358979323846 / 180.0);
  double nearest = std::numeric_limits<double>::max();
  for (const OutlineRing& ring : table_.ringsOf(table_.states[state])) {
    const auto points = table_.pointsOf(ring);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const double ax = wrapDegrees(points[i].lon - lon) * squeeze;
      const double ay = points[i].lat - lat;
      const double bx = wrapDegrees(points[i + 1].lon - lon) * squeeze;
      const double by = points[i + 1].lat - lat;
      const double dx = bx - ax;
      const double dy = by - ay;
      const double length = dx * dx + dy * dy;
      const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
      const double x = ax + t * dx;
      const double y = ay + t * dy;
      nearest = std::min(nearest, x * x + y * y);
    }
  }
  return std::sqrt(nearest) * kMilesPerDegree;
}

std::optional<double> StateLocator::milesFromState(std::string_view code, double lat,
                                                   double lon) const {
  const auto state = indexOf(code);
  if (!state) return std::nullopt;
  if (stateAt(lat, lon) == code) return 0.0;
  return milesFromOutline(*state, lat, lon);
}

bool StateLocator::withinState(std::string_view code, double lat, double lon) const {
  const auto miles = milesFromState(code, lat, lon);
  return miles && *miles <= kStateToleranceMiles;
}

std::string_view StateLocator::stateNear(double lat, double lon) const {
  const std::string_view holder = stateAt(lat, lon);
  if (!holder.empty() || !std::isfinite(lat) || !std::isfinite(lon)) return holder;
  // Only the states whose bounds come within the tolerance can.
  const double margin = kStateToleranceMiles / kMilesPerDegree;
  const double lonMargin = margin / std::max(0.01, std::cos(lat * 3.14159265358979323846 / 180));
  std::string_view best;
  double bestMiles = kStateToleranceMiles;
  for (uint32_t s = 0; s < boxes_.size(); ++s) {
    const Box& box = boxes_[s];
    if (lat < box.south - margin || lat > box.north + margin || lon < box.west - lonMargin ||
        lon > box.east + lonMargin) {
      continue;
    }
    const double miles = milesFromOutline(s, lat, lon);
    if (miles <= bestMiles) {
      bestMiles = miles;
      best = table_.states[s].code;
    }
  }
  return best;
}

}  // namespace wayfarlex
