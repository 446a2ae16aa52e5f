#pragma once

#include <cstddef>
#include <vector>

namespace wayfarlex::data {

// A point in degrees, east and north positive.
struct GeoPoint {
  double lon = 0;
  double lat = 0;
};

// One closed ring of an outline, its last point the same as its first; `hole` for an inner ring.
struct OutlineRing {
  std::vector<GeoPoint> points;
  bool hole = false;
};

// The outline of an area (a building, a park, a state): outer rings and their holes. Degrees are
// taken as plane coordinates, which is close enough for which side of a line a point lies on.
class Outline {
 public:
  explicit Outline(const std::vector<OutlineRing>& rings);

  // Inside by the even-odd rule: a point on no ring's inside, or in a hole, is outside.
  bool contains(GeoPoint point) const;

  // The place of the area: its centroid, or when that lies outside (a U shape, a ring round a
  // lake) the middle of the widest stretch of the area on the centroid's parallel; an outline
  // without area gives its first point.
  GeoPoint placePoint() const;

 private:
  struct Edge {
    GeoPoint a;
    GeoPoint b;
  };

  GeoPoint centroid(bool& hasArea) const;
  std::vector<double> crossings(double lat) const;
  size_t bandOf(double lat) const;

  struct RingEnd {
    size_t edgeEnd = 0;  // one past the ring's last edge in edges_
    bool hole = false;
  };

  std::vector<Edge> edges_;
  std::vector<RingEnd> rings_;
  GeoPoint first_;
  double south_ = 0;
  double north_ = 0;
  double west_ = 0;
  double east_ = 0;
  // The edges that reach into each band of latitude, so that a long state border is not walked
  // whole for every point; an edge across many bands is kept once, in wide_, which every point
  // walks, so that the bands grow with the edges and not with their square (a comb's teeth).
  std::vector<std::vector<size_t>> bands_;
  std::vector<size_t> wide_;
};

}  // namespace wayfarlex::data
