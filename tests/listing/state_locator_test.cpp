// Which state holds a point, over the compiled-in outlines: known places, places close to a
// border, the sea and the territories, and every bundled listing against its own state.

#include "listing/state_locator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "listing/listing_record.h"

namespace wayfarlex::testing {
namespace {

const StateLocator& locator() {
  static const StateLocator kLocator;
  return kLocator;
}

struct PointCase {
  const char* what;
  double lat;
  double lon;
  const char* state;  // "" for none
};

// Degrees signed, west negative.
constexpr PointCase kPoints[] = {
    {"West Oakland", 37.81, -122.29, "CA"},
    {"Anchorage", 61.2181, -149.9003, "AK"},
    {"Attu Island, west of the 180th meridian", 52.90, 173.00, "AK"},
    {"Honolulu", 21.3069, -157.8583, "HI"},
    {"Key West", 24.5551, -81.7800, "FL"},
    {"the White House", 38.8977, -77.0365, "DC"},
    {"Arlington, across the Potomac from DC", 38.8816, -77.0910, "VA"},
    {"Silver Spring, over the DC line", 38.9907, -77.0261, "MD"},
    {"Kansas City, Missouri", 39.0997, -94.5786, "MO"},
    {"Kansas City, Kansas", 39.1141, -94.6275, "KS"},
    {"Texarkana, Texas", 33.4251, -94.0477, "TX"},
    {"Texarkana, Arkansas", 33.4418, -94.0377, "AR"},
    {"Philadelphia", 39.9600, -75.1720, "PA"},
    {"Camden, across the Delaware", 39.9259, -75.1196, "NJ"},
    {"Four Corners, the Utah side", 37.0200, -109.0600, "UT"},
    {"Four Corners, the New Mexico side", 36.9800, -109.0300, "NM"},
    {"Lake Tahoe's Nevada shore", 39.1000, -119.9300, "NV"},
    {"Martha's Vineyard", 41.3900, -70.6400, "MA"},
    {"the Gulf of Mexico", 27.0000, -90.0000, ""},
    {"the Atlantic off Cape Cod", 41.5000, -69.0000, ""},
    // The outlines stop at the shore of the Great Lakes, as at the sea's.
    {"Lake Michigan", 43.5000, -87.0000, ""},
    {"Toronto", 43.6532, -79.3832, ""},
    {"Mexico City", 19.4326, -99.1332, ""},
    {"San Juan, Puerto Rico", 18.4655, -66.1057, ""},
    {"Guam", 13.4443, 144.7937, ""},
    {"the North Pole", 90.0, 0.0, ""},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), -100.0, ""},
};

TEST(StateLocatorTest, FindsTheStateOfKnownPoints) {
  for (const PointCase& c : kPoints) {
    EXPECT_EQ(locator().stateAt(c.lat, c.lon), c.state) << c.what;
  }
}

TEST(StateLocatorTest, MeasuresMilesFromAState) {
  // Inside is 0; Philadelphia is about 90 miles from Connecticut's south-western corner, and
  // Camden a mile or less from Pennsylvania's side of the Delaware.
  EXPECT_EQ(locator().milesFromState("PA", 39.96, -75.172), 0.0);
  const auto fromConnecticut = locator().milesFromState("CT", 39.96, -75.172);
  ASSERT_TRUE(fromConnecticut);
  EXPECT_GT(*fromConnecticut, 80);
  EXPECT_LT(*fromConnecticut, 110);
  const auto camden = locator().milesFromState("PA", 39.9259, -75.1196);
  ASSERT_TRUE(camden);
  EXPECT_GT(*camden, 0);
  EXPECT_LT(*camden, 1.5);
  // Across the 180th meridian: a point just east of it is a few miles from the Aleutians.
  const auto aleutians = locator().milesFromState("AK", 51.5, -179.5);
  ASSERT_TRUE(aleutians);
  EXPECT_LT(*aleutians, 60);
  EXPECT_FALSE(locator().milesFromState("PR", 18.4655, -66.1057));
  EXPECT_FALSE(locator().milesFromState("", 40, -100));
}

struct NearCase {
  const char* what;
  double lat;
  double lon;
  const char* state;   // the listing's own state
  const char* holder;  // the state whose outline holds the point, "" for none
};

// Bundled listings, in file order, whose point lies just off their state's generalised outline: on
// a waterfront the outline smooths away, or across a river border drawn a little off its true line.
constexpr NearCase kNearOutline[] = {
    {"SANTA BARBARA MARITIME MUSEUM, on the harbour", 34.4041, -119.6947, "CA", ""},
    {"WAIKIKI AQUARIUM, on the shore", 21.2656, -157.8218, "HI", ""},
    {"EVANSVILLE MUSEUM, on the Ohio River's north bank", 37.9659, -87.5729, "IN", "KY"},
    {"SEACOAST SCIENCE CENTER, on the shore", 43.0344, -70.7191, "NH", ""},
    {"ADVENTURE AQUARIUM, on Camden's Delaware waterfront", 39.9432, -75.1301, "NJ", "PA"},
    {"STEAMSHIP WILLIAM G. MATHER, moored in Cleveland's harbour", 41.5098, -81.6952, "OH", ""},
    {"CEDAR POINT, on its spit into Lake Erie", 41.4822, -82.6835, "OH", ""},
};

TEST(StateLocatorTest, CountsAPointJustOffItsOutlineAsInside) {
  for (const NearCase& c : kNearOutline) {
    EXPECT_EQ(locator().stateAt(c.lat, c.lon), c.holder) << c.what;
    const auto miles = locator().milesFromState(c.state, c.lat, c.lon);
    ASSERT_TRUE(miles) << c.what;
    EXPECT_GT(*miles, 0) << c.what;
    EXPECT_LE(*miles, kStateToleranceMiles) << c.what;
    EXPECT_TRUE(locator().withinState(c.state, c.lat, c.lon)) << c.what;
    // With no state of its own, a point in none takes the nearest within the tolerance.
    EXPECT_EQ(locator().stateNear(c.lat, c.lon), *c.holder == 0 ? c.state : c.holder) << c.what;
  }
  EXPECT_FALSE(locator().withinState("NV", 37.81, -122.29));
  EXPECT_EQ(locator().stateNear(27.0, -90.0), "");
  EXPECT_EQ(locator().stateNear(18.4655, -66.1057), "");
}

TEST(StateLocatorTest, HoldsTheFiftyStatesAndDc) {
  const auto& states = locator().outlines().states;
  ASSERT_EQ(states.size(), 51U);
  std::map<std::string, int> fips;
  for (const StateOutline& state : states) fips[std::string(state.code)] = state.fips;
  EXPECT_EQ(fips.at("CA"), 6);
  EXPECT_EQ(fips.at("DC"), 11);
  EXPECT_EQ(fips.at("WY"), 56);
  EXPECT_EQ(fips.count("PR"), 0U);
}

struct Bundled {
  std::string name;
  std::string state;
  double lat;
  double lon;
};

std::vector<Bundled> bundledListings() {
  std::ifstream in(WAYFARLEX_BUNDLED_DATA, std::ios::binary);
  std::vector<Bundled> listings;
  std::array<uint8_t, kBlockSize> record{};
  while (in.read(reinterpret_cast<char*>(record.data()), kBlockSize)) {
    const ListingBytes bytes(record);
    listings.push_back({decodeField(bytes, field::kPlaceName),
                        decodeField(bytes, field::kStateCode),
                        readCoordinate(decodeField(bytes, field::kLatitudeText)),
                        // The file holds longitude west positive.
                        -readCoordinate(decodeField(bytes, field::kLongitudeText))});
  }
  return listings;
}

TEST(StateLocatorTest, AgreesWithEveryBundledListingsState) {
  const auto listings = bundledListings();
  ASSERT_EQ(listings.size(), 561U);
  // Every listing lies in its own state's outline, but for those of kNearOutline, which lie
  // within the tolerance of it.
  std::vector<std::string> offOutline;
  for (const Bundled& l : listings) {
    if (locator().stateAt(l.lat, l.lon) != l.state) offOutline.push_back(l.name);
    EXPECT_TRUE(locator().withinState(l.state, l.lat, l.lon))
        << l.name << " (" << l.state << ") at " << l.lat << "," << l.lon << " lies in '"
        << locator().stateAt(l.lat, l.lon) << "'";
  }
  std::vector<std::string> explained;
  for (const NearCase& c : kNearOutline) {
    const std::string what = c.what;
    explained.push_back(what.substr(0, what.find(',')));
  }
  ASSERT_EQ(offOutline.size(), explained.size());
  for (size_t i = 0; i < offOutline.size(); ++i) {
    EXPECT_TRUE(offOutline[i].starts_with(explained[i])) << offOutline[i];
  }
}

}  // namespace
}  // namespace wayfarlex::testing
