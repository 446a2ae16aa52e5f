#include "roamr-data/export/map_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "listing/state_outlines.h"

namespace wayfarlex::data {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double kMargin = 8;
// Alaska is drawn at this share of the lower 48's scale, so that it fits below California.
constexpr double kAlaskaScale = 0.35;
// The Northwestern Hawaiian Islands, west of this, are left out of the inset: a chain of atolls
// 1,200 miles long would shrink the islands people visit to specks.
constexpr double kHawaiiWest = -161.0;

struct Bounds {
  double left = std::numeric_limits<double>::max();
  double top = std::numeric_limits<double>::max();
  double right = std::numeric_limits<double>::lowest();
  double bottom = std::numeric_limits<double>::lowest();

  void add(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

}  // namespace

MapRegion mapRegionOf(double lat, double lon) {
  if (lat > 50 && (lon < -129 || lon > 170)) return MapRegion::kAlaska;
  if (lat < 23.5 && lon < -150) return MapRegion::kHawaii;
  return MapRegion::kLowerStates;
}

UsMapProjection::Conic UsMapProjection::conic(double parallel1, double parallel2, double originLat,
                                              double originLon) {
  const double s1 = std::sin(parallel1 * kRadiansPerDegree);
  const double s2 = std::sin(parallel2 * kRadiansPerDegree);
  const double n = (s1 + s2) / 2;
  const double cos1 = std::cos(parallel1 * kRadiansPerDegree);
  const double c = cos1 * cos1 + 2 * n * s1;
  const double rho0 = std::sqrt(c - 2 * n * std::sin(originLat * kRadiansPerDegree)) / n;
  return {n, c, rho0, originLon};
}

// Albers equal-area conic on the unit sphere, y growing north.
void UsMapProjection::unitProject(const Conic& conic, double lat, double lon, double& x,
                                  double& y) {
  double dLon = lon - conic.lon0;
  // The Aleutians west of the 180th meridian are east of it to the projection.
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  const double rho =
      std::sqrt(std::max(0.0, conic.c - 2 * conic.n * std::sin(lat * kRadiansPerDegree))) / conic.n;
  const double theta = conic.n * dLon * kRadiansPerDegree;
  x = rho * std::sin(theta);
  y = conic.rho0 - rho * std::cos(theta);
}

UsMapProjection::UsMapProjection(double width, double height)
    : lower_(conic(29.5, 45.5, 23, -96)),
      alaska_(conic(55, 65, 50, -154)),
      hawaii_(conic(8, 18, 3, -157)) {
  // Each part's bounds from the outlines themselves, in unit-sphere terms (y north).
  Bounds lower;
  Bounds alaska;
  Bounds hawaii;
  const StateOutlineTable& table = stateOutlineTable();
  for (const StateOutline& state : table.states) {
    for (const OutlineRing& ring : table.ringsOf(state)) {
      for (const OutlinePoint& p : table.pointsOf(ring)) {
        double x = 0;
        double y = 0;
        if (state.code == "AK") {
          unitProject(alaska_, p.lat, p.lon, x, y);
          alaska.add(x, -y);
        } else if (state.code == "HI") {
          if (p.lon < kHawaiiWest) continue;
          unitProject(hawaii_, p.lat, p.lon, x, y);
          hawaii.add(x, -y);
        } else {
          unitProject(lower_, p.lat, p.lon, x, y);
          lower.add(x, -y);
        }
      }
    }
  }
  // The lower 48 fill the frame; the insets sit in its lower left corner.
  const double scale =
      std::min((width - 2 * kMargin) / lower.width(), (height - 2 * kMargin) / lower.height());
  lowerPlace_ = {scale, (width - scale * lower.width()) / 2 - scale * lower.left,
                 (height - scale * lower.height()) / 2 - scale * lower.top};
  const double alaskaScale = scale * kAlaskaScale;
  alaskaPlace_ = {alaskaScale, kMargin - alaskaScale * alaska.left,
                  height - kMargin - alaskaScale * alaska.bottom};
  const double hawaiiLeft = kMargin + alaskaScale * alaska.width() + 2 * kMargin;
  hawaiiPlace_ = {scale, hawaiiLeft - scale * hawaii.left,
                  height - kMargin - scale * hawaii.bottom};
}

MapPixel UsMapProjection::project(double lat, double lon) const {
  return project(lat, lon, mapRegionOf(lat, lon));
}

MapPixel UsMapProjection::project(double lat, double lon, MapRegion region) const {
  const Conic* projection = &lower_;
  const Placement* place = &lowerPlace_;
  if (region == MapRegion::kAlaska) {
    projection = &alaska_;
    place = &alaskaPlace_;
  } else if (region == MapRegion::kHawaii) {
    projection = &hawaii_;
    place = &hawaiiPlace_;
  }
  double x = 0;
  double y = 0;
  unitProject(*projection, lat, lon, x, y);
  return {place->x + place->scale * x, place->y - place->scale * y};
}

}  // namespace wayfarlex::data
