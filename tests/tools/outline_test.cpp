#include <gtest/gtest.h>

#include <vector>

#include "roamr-data/compose/osm_geometry.h"

namespace wayfarlex::testing {
namespace {

using data::GeoPoint;
using data::Outline;
using data::OutlineRing;

// A comb whose teeth run up from a strip along the bottom: each tooth's two long edges cross
// nearly every band of latitude.
OutlineRing comb(int teeth) {
  OutlineRing ring;
  const double width = 1.0 / teeth;
  ring.points.push_back({0, 0});
  for (int t = 0; t < teeth; ++t) {
    const double x = t * width;
    ring.points.insert(ring.points.end(),
                       {{x, 0.1}, {x, 1.0}, {x + width / 2, 1.0}, {x + width / 2, 0.1}});
  }
  ring.points.insert(ring.points.end(), {{1.0, 0.1}, {1.0, 0}, {0, 0}});
  return ring;
}

TEST(Outline, AManyToothedCombIsInsideItsTeethAndStripOnly) {
  constexpr int kTeeth = 5000;
  const Outline outline({comb(kTeeth)});
  const double width = 1.0 / kTeeth;
  for (const int t : {0, 1, kTeeth / 2, kTeeth - 1}) {
    const double x = t * width;
    EXPECT_TRUE(outline.contains({x + width / 4, 0.5})) << "in tooth " << t;
    EXPECT_FALSE(outline.contains({x + 3 * width / 4, 0.5})) << "between teeth " << t;
  }
  EXPECT_TRUE(outline.contains({0.5, 0.05}));
  EXPECT_FALSE(outline.contains({0.5, 1.5}));
  const GeoPoint place = outline.placePoint();
  EXPECT_TRUE(outline.contains(place)) << place.lon << "," << place.lat;
}

TEST(Outline, AHoleIsOutsideAndItsAreaTakenAway) {
  OutlineRing outer{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, false};
  OutlineRing hole{{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}, true};
  const Outline outline({outer, hole});
  EXPECT_FALSE(outline.contains({2, 2}));
  EXPECT_TRUE(outline.contains({0.5, 2}));
  // The centroid, in the hole, is not the place: the widest stretch on its parallel is.
  const GeoPoint place = outline.placePoint();
  EXPECT_TRUE(outline.contains(place)) << place.lon << "," << place.lat;
}

}  // namespace
}  // namespace wayfarlex::testing
