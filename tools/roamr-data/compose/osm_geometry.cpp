/*
 * Tells whether a point lies in an outline and picks one point to stand for it. The constructor
 * lays the edges of all rings end to end in edges_ and files their indexes by bands of latitude,
 * or in wide_. contains() then tests only the point's own band and wide_. placePoint() takes the
 * centroid if contains() accepts it, and otherwise measures the stretches between crossings() on
 * that parallel.
 */
#include "roamr-data/compose/osm_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wayfarlex::data {
namespace {

// About this many edges to a band.
constexpr size_t kEdgesPerBand = 8;
constexpr size_t kMostBands = 1 << 16;
// An edge across more bands than this goes in the list of wide edges instead.
constexpr size_t kMostBandsOfAnEdge = 4;

// An end exactly at `lat` counts as not above it, so a border passing through a corner is crossed
// once, not twice. A level edge never spans, which keeps lonAt() from dividing by zero.
bool spans(const GeoPoint& a, const GeoPoint& b, double lat) {
  return (a.lat > lat) != (b.lat > lat);
}

double lonAt(const GeoPoint& a, const GeoPoint& b, double lat) {
  return a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat);
}

}  // namespace

Outline::Outline(const std::vector<OutlineRing>& rings) {
  south_ = west_ = std::numeric_limits<double>::max();
  north_ = east_ = std::numeric_limits<double>::lowest();
  bool firstSet = false;
  for (const OutlineRing& ring : rings) {
    for (size_t i = 0; i < ring.points.size(); ++i) {
      const GeoPoint& p = ring.points[i];
      // The fallback place has to lie on an outer ring, not on the rim of a hole.
      if (!firstSet && !ring.hole) {
        first_ = p;
        firstSet = true;
      }
      south_ = std::min(south_, p.lat);
      north_ = std::max(north_, p.lat);
      west_ = std::min(west_, p.lon);
      east_ = std::max(east_, p.lon);
      // The last point repeats the first, so neighbours alone close the ring: a square's five
      // points make four edges, and no edge runs from one ring to the next.
      if (i + 1 < ring.points.size()) edges_.push_back({p, ring.points[i + 1]});
    }
    rings_.push_back({edges_.size(), ring.hole});
  }
  if (edges_.empty()) return;
  // At least one band, since bandOf() takes one from the count: 4 edges give 1 band, 8,000 give
  // 1,000.
  bands_.resize(std::clamp<size_t>(edges_.size() / kEdgesPerBand, 1, kMostBands));
  for (size_t e = 0; e < edges_.size(); ++e) {
    const size_t from = bandOf(std::min(edges_[e].a.lat, edges_[e].b.lat));
    const size_t to = bandOf(std::max(edges_[e].a.lat, edges_[e].b.lat));
    // An edge reaching bands 2 to 5 is filed in all four; one reaching 2 to 6 goes to wide_.
    if (to - from >= kMostBandsOfAnEdge) {
      wide_.push_back(e);
      continue;
    }
    for (size_t band = from; band <= to; ++band) bands_[band].push_back(e);
  }
}

// Edges and points must be placed by this same rule, so that a point's band holds every edge
// spanning its latitude that is not in wide_. With 10 bands from 40 to 50 degrees, 43.7 falls in
// band 3; 50 itself comes out as 10 and is brought back to 9.
size_t Outline::bandOf(double lat) const {
  if (north_ <= south_) return 0;
  const double share = (lat - south_) / (north_ - south_);
  const auto band = static_cast<size_t>(std::max(0.0, share * static_cast<double>(bands_.size())));
  return std::min(band, bands_.size() - 1);
}

bool Outline::contains(GeoPoint point) const {
  if (edges_.empty() || point.lat < south_ || point.lat > north_ || point.lon < west_ ||
      point.lon > east_) {
    return false;
  }
  bool inside = false;
  const auto cross = [&](size_t e) {
    const Edge& edge = edges_[e];
    if (spans(edge.a, edge.b, point.lat) && point.lon < lonAt(edge.a, edge.b, point.lat)) {
      // Each edge crossed east of the point flips the answer. An edge must therefore be met once
      // only, which holds because it is filed either in the bands or in wide_, never in both.
      inside = !inside;
    }
  };
  for (const size_t e : bands_[bandOf(point.lat)]) cross(e);
  for (const size_t e : wide_) cross(e);
  return inside;
}

GeoPoint Outline::centroid(bool& hasArea) const {
  // Each ring weighs by its own area, a hole against the outer rings whichever way round it
  // runs; the sums are taken from the first point to keep them small.
  double area = 0;
  double lon = 0;
  double lat = 0;
  size_t edge = 0;
  for (const RingEnd& ring : rings_) {
    double ringArea = 0;
    double ringLon = 0;
    double ringLat = 0;
    // `edge` is not reset between rings: it runs on through edges_, and edgeEnd says where each
    // ring stops.
    for (; edge < ring.edgeEnd; ++edge) {
      const double ax = edges_[edge].a.lon - first_.lon;
      const double ay = edges_[edge].a.lat - first_.lat;
      const double bx = edges_[edge].b.lon - first_.lon;
      const double by = edges_[edge].b.lat - first_.lat;
      const double cross = ax * by - bx * ay;
      ringArea += cross;
      ringLon += (ax + bx) * cross;
      ringLat += (ay + by) * cross;
    }
    // Turned to the sign the ring should have: the sums of a ring scale with its signed area.
    const double sign = ((ringArea < 0) != ring.hole) ? -1.0 : 1.0;
    area += sign * ringArea;
    lon += sign * ringLon;
    lat += sign * ringLat;
  }
  hasArea = std::abs(area) > 1e-18;
  if (!hasArea) return first_;
  // `area` is twice the true area, hence 3 where the centroid formula has 6. A unit square
  // starting at its south-west corner has area 2 and lon sum 3, and 3 / (3 * 2) = 0.5.
  return {first_.lon + lon / (3 * area), first_.lat + lat / (3 * area)};
}

std::vector<double> Outline::crossings(double lat) const {
  std::vector<double> lons;
  for (const Edge& edge : edges_) {
    if (spans(edge.a, edge.b, lat)) lons.push_back(lonAt(edge.a, edge.b, lat));
  }
  std::sort(lons.begin(), lons.end());
  return lons;
}

GeoPoint Outline::placePoint() const {
  bool hasArea = false;
  const GeoPoint middle = centroid(hasArea);
  if (!hasArea) return first_;
  if (contains(middle)) return middle;
  const std::vector<double> lons = crossings(middle.lat);
  double widest = -1;
  GeoPoint best = first_;
  // Sorted crossings pair up as entry and exit, so the step of 2 skips the gaps. Crossings at 1,
  // 3, 6 and 10 give stretches of 2 and 4, and the point lands at 8.
  for (size_t i = 0; i + 1 < lons.size(); i += 2) {
    if (lons[i + 1] - lons[i] > widest) {
      widest = lons[i + 1] - lons[i];
      best = {(lons[i] + lons[i + 1]) / 2, middle.lat};
    }
  }
  return best;
}

}  // namespace wayfarlex::data
