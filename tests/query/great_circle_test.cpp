// The box round any point: every place within the distance lies strictly inside it, wherever
// the point is, so the box never leaves out a listing that the distance would take.
#include "query/great_circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace wayfarlex {
namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// The point `miles` from (lat, lon) along `bearing` (degrees), east positive.
std::pair<double, double> travel(double lat, double lon, double bearing, double miles) {
  const double d = miles / kEarthRadiusMiles;
  const double p1 = lat * kRadians;
  const double b = bearing * kRadians;
  const double p2 =
      std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
  const double l2 = lon * kRadians + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1),
                                                std::cos(d) - std::sin(p1) * std::sin(p2));
  double east = l2 / kRadians;
  while (east > 180) east -= 360;
  while (east < -180) east += 360;
  return {p2 / kRadians, east};
}

TEST(BoxAround, HoldsEveryPlaceWithinTheDistance) {
  struct Case {
    double lat, lon, miles;
  };
  // Los Angeles; Key West; the Aleutians across the 180th meridian; Barrow near the pole; a
  // point with no distance at all; half the country.
  const Case cases[] = {{34.05, -118.24, 10},  {24.55, -81.78, 50}, {51.88, -176.66, 300},
                        {71.29, -156.79, 100}, {40.0, -100.0, 0},   {39.5, -98.35, 1500}};
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << ", " << c.lon << ", " << c.miles << " miles");
    const SearchBox box = boxAround(c.lat, c.lon, c.miles);
    for (int i = 0; i < 2000; ++i) {
      const double miles = c.miles * (i < 360 ? 1.0 : unit(random));
      const double bearing = i < 360 ? i : 360 * unit(random);
      const auto [lat, lon] = travel(c.lat, c.lon, bearing, miles);
      ASSERT_LE(greatCircleMiles(c.lat, c.lon, lat, lon), c.miles + 1e-6);
      ASSERT_TRUE(box.contains(static_cast<float>(lat), static_cast<float>(-lon)))
          << lat << ", " << lon << " at " << bearing << " degrees";
    }
  }
  // Small boxes stay small: Los Angeles at 10 miles leaves San Diego out.
  EXPECT_FALSE(boxAround(34.05, -118.24, 10).contains(32.72F, 117.16F));
}

}  // namespace
}  // namespace wayfarlex
