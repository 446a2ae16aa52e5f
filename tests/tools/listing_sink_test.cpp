#include "roamr-data/compose/listing_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/build_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kSource(WAYFARLEX_SOURCE_DIR);

data::ListingFields listingNamed(const std::string& name, const std::string& state) {
  data::ListingFields fields;
  fields[data::slot::kSubject1] = "MUSEUM";
  fields[data::slot::kName] = name;
  fields[data::slot::kState] = state;
  return fields;
}

// About 100 m north of 35.0, -106.0 is 0.0009 degrees of latitude.
constexpr data::GeoPoint kHere{-106.0, 35.0};
constexpr data::GeoPoint kNear{-106.0, 35.0009};
constexpr data::GeoPoint kFar{-106.0, 35.0018};

// The listings in memory, as the data file holds them.
struct Written : data::ListingStore {
  void append(const data::ListingFields& fields) override { listings.push_back(fields); }
  data::ListingFields read(int64_t index) override {
    return listings.at(static_cast<size_t>(index));
  }
  void replace(int64_t index, const data::ListingFields& fields) override {
    listings.at(static_cast<size_t>(index)) = fields;
  }

  std::vector<data::ListingFields> listings;
  data::ImportSummary summary;
};

// Two inputs of one listing each: the first `first`, the second `second`.
Written throughSink(const data::ListingFields& first, data::GeoPoint firstPoint,
                    const data::ListingFields& second, data::GeoPoint secondPoint,
                    bool sameInput = false) {
  Written out;
  data::ListingSink sink(out, out.summary, true);
  sink.startInput();
  sink.add(first, firstPoint);
  if (!sameInput) sink.startInput();
  sink.add(second, secondPoint);
  sink.finish();
  return out;
}

TEST(ListingSink, APlaceInTwoInputsIsOneListingItsEmptyFieldsFilledFromTheLater) {
  data::ListingFields withPhone = listingNamed("SHOREY HOUSE", "");
  withPhone[data::slot::kAreaCode] = "206";
  withPhone[data::slot::kPhone] = "555-0142";
  withPhone[data::slot::kSubject1] = "HISTORY";
  data::ListingFields withPhoneAndState = withPhone;
  withPhoneAndState[data::slot::kState] = "WA";
  struct Case {
    std::string what;
    std::string firstState;
    data::ListingFields second;
    data::GeoPoint point;
    bool sameInput;
    size_t listings;
  };
  const Case cases[] = {
      // Written already: read back from the file and written over.
      {"100 m apart", "WA", withPhone, kNear, false, 1},
      // Still waiting: filled where it waits.
      {"the earlier waiting for its state", "", withPhoneAndState, kNear, false, 1},
      {"200 m apart", "WA", withPhone, kFar, false, 2},
      {"in the same input", "WA", withPhone, kNear, true, 2},
      {"another name", "WA", listingNamed("SHOREY HOME", "WA"), kNear, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Written out = throughSink(listingNamed("SHOREY HOUSE", c.firstState), kHere, c.second,
                                    c.point, c.sameInput);
    if (c.listings != 1) {
      // The second names no state and no boundary holds it.
      EXPECT_EQ(out.listings.size() + out.summary.leftOut(data::LeftOut::kNoState), c.listings);
      EXPECT_EQ(out.summary.joined(), 0);
      continue;
    }
    ASSERT_EQ(out.listings.size(), 1u);
    const data::ListingFields& joined = out.listings[0];
    EXPECT_EQ(joined[data::slot::kState], "WA");
    EXPECT_EQ(joined[data::slot::kSubject1], "MUSEUM");
    EXPECT_EQ(joined[data::slot::kSubject1 + 1], "HISTORY");  // added
    EXPECT_EQ(joined[data::slot::kPhone], "555-0142");        // filled
    EXPECT_EQ(joined[data::slot::kLatitude], "35");           // the earlier's place
    EXPECT_EQ(out.summary.joined(), 1);
    EXPECT_EQ(out.summary.written(), 1);
  }
}

TEST(ListingSink, AListingWithoutAStateTakesTheBoundaryOfAnyInputOrIsLeftOut) {
  Written out;
  data::ListingSink sink(out, out.summary, false);
  sink.startInput();
  sink.add(listingNamed("FIRST", "NM"), kHere);
  sink.add(listingNamed("NO STATE", ""), kHere);
  sink.add(listingNamed("OUTSIDE", ""), {10.0, 10.0});
  sink.add(listingNamed("LAST", "NM"), kHere);
  // A later input's boundary serves the earlier input's places.
  sink.startInput();
  sink.addStateBoundary(
      "NM", data::Outline({{{{-109, 31}, {-103, 31}, {-103, 37}, {-109, 37}, {-109, 31}}, false}}));
  sink.finish();
  ASSERT_EQ(out.listings.size(), 3u);
  EXPECT_EQ(out.listings[0][data::slot::kName], "FIRST");
  EXPECT_EQ(out.listings[1][data::slot::kName], "NO STATE");  // in its place in the order
  EXPECT_EQ(out.listings[1][data::slot::kState], "NM");
  EXPECT_EQ(out.listings[2][data::slot::kName], "LAST");
  EXPECT_EQ(out.summary.changed(data::Change::kStateFromPlace), 1);
  EXPECT_EQ(out.summary.leftOut(data::LeftOut::kNoState), 1);
}

// A small extract (fewer places than a data file may hold) joins the bundled listings in one
// command; the zoo both hold is one listing.
TEST(ListingSink, ASmallExtractJoinsTheBundledListingsInOneBuild) {
  TempDir dir;
  std::ostringstream err;
  const std::vector<std::filesystem::path> inputs = {
      kSource / "data/listings.csv", kSource / "tests/tools/fixtures/small_extract.osm"};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 0) << err.str();
  EXPECT_THAT(err.str(), HasSubstr("roamr-data: " + (dir / "ROAMR.RL").string() +
                                   ": read 564, written 563, joined 1, left out 0\n"));
  EXPECT_THAT(err.str(), HasSubstr("ROAMR.RL: 563 listings"));
  // The bundled listings hold two museums of one name, so the rows are looked for whole.
  const std::string dumped = dumpText(dir / "ROAMR.RL");
  EXPECT_EQ(std::count(dumped.begin(), dumped.end(), '\n'), 1 + 563);
  EXPECT_THAT(dumped, HasSubstr("\nZOO,HISTORY,,ALASKA ZOO,4731 Omalley Rd,Anchorage,AK,"));
  EXPECT_EQ(dumped.find(",ALASKA ZOO,"), dumped.rfind(",ALASKA ZOO,"));
  EXPECT_THAT(dumped, HasSubstr("\nMUSEUM,,,SHOREY HOUSE,,Seattle,WA,,206,555-0142,"
                                "\"A house museum - with a garden... and \"\"tea\"\".\","));
  EXPECT_THAT(dumped, HasSubstr("\nART,,,NEEDLE GALLERY,,,WA,"));
  EXPECT_THAT(err.str(), HasSubstr("changed 1 phone extensions dropped"));
  EXPECT_THAT(err.str(), HasSubstr("changed 4 characters given their plain reading"));
}

}  // namespace
}  // namespace wayfarlex::testing
