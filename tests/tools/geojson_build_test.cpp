/*
 * Builds data files from GeoJSON and judges them by their dumped rows, the build's counts or its
 * messages. The inputs are listing features, whose properties are named after listing fields, and
 * OpenStreetMap features, whose properties are tags such as tourism. They arrive as collections or
 * as sequences of features, some sound and some with a single fault placed at a known feature.
 * Tests of sound input expect status 0 and compare dumps, while tests of faults look for a message
 * that names the file and, where one was reached, the feature.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// Root of the two inputs that the tests read ready-made: the listings CSV and the OpenStreetMap
// export.
const std::filesystem::path kSource(WAYFARLEX_SOURCE_DIR);

// A round trip: the CSV becomes a data file, find writes that file's listings as GeoJSON, and a
// second build reads them again. Comparing the dumps checks every field the dump shows, so a field
// that find left out or the build misread would appear as a difference.
TEST(GeoJsonBuild, WhatFindWritesBuildsTheSameListings) {
  TempDir dir;
  std::ostringstream err;
  ASSERT_EQ(data::buildCommand(kSource / "data/listings.csv", dir / "ROAMR.RL", err), 0)
      << err.str();
  std::ostringstream out;
  const std::vector<std::string> find = {"find", "--format=geojson", "-o",
                                         (dir / "all.geojson").string(),
                                         (dir / "ROAMR.RL").string()};
  ASSERT_EQ(data::runDataTool(find, out, err), 0) << err.str();
  ASSERT_EQ(data::buildCommand(dir / "all.geojson", dir / "AGAIN.RL", err), 0) << err.str();
  EXPECT_EQ(dumpText(dir / "AGAIN.RL"), dumpText(dir / "ROAMR.RL"));
}

// The loop index starts at 0 and messages count features from 1, so the bad subject at i == 7 is
// told as feature 8. The other eleven features are sound, yet one problem is enough to keep the
// whole file from being written.
TEST(GeoJsonBuild, AFaultInAListingFeatureWritesNothing) {
  TempDir dir;
  std::string features;
  // The comma goes before each feature but the first, because JSON allows none after the last
  // element of an array.
  for (int i = 0; i < 12; ++i) {
    features += std::string(i == 0 ? "" : ",") +
                R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-106.6,35.1]},)" +
                R"("properties":{"subject1":")" + (i == 7 ? "CIRCUS" : "ZOO") +
                R"(","name":"Zoo )" + std::to_string(i) + R"(","state":"NM"}})";
  }
  writeText(dir / "zoos.geojson", R"({"type":"FeatureCollection","features":[)" + features + "]}");
  std::ostringstream err;
  EXPECT_EQ(data::buildCommand(dir / "zoos.geojson", dir / "ROAMR.RL", err), 1);
  EXPECT_THAT(err.str(), HasSubstr("zoos.geojson:feature 8:subject1: "));
  EXPECT_THAT(err.str(), HasSubstr("1 problem; "));
  EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
}

// Property keys are taken in any case and by the other names CSV headers have, as a GIS tool
// writes them: no feature is dropped.
TEST(GeoJsonBuild, PropertyKeysInAnyCaseAreTheListingsFields) {
  TempDir dir;
  std::string features;
  for (int i = 0; i < 12; ++i) {
    features += std::string(i == 0 ? "" : ",") +
                R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-106.6,35.1]},)" +
                R"("properties":{"Subject1":"Zoo","Name":"Zoo )" + std::to_string(i) +
                R"(","STATE":"new mexico","Description":"A zoo.","Telephone":"(505) 555-0100"}})";
  }
  writeText(dir / "zoos.geojson", R"({"type":"FeatureCollection","features":[)" + features + "]}");
  std::ostringstream err;
  ASSERT_EQ(data::buildCommand(dir / "zoos.geojson", dir / "ROAMR.RL", err), 0) << err.str();
  EXPECT_THAT(err.str(), HasSubstr("read 12, written 12, joined 0, left out 0\n"));
  // The row shows values brought to the listing's form as well as keys matched: "new mexico"
  // becomes NM, the telephone number splits into 505 and 555-0100, and the position, longitude
  // first in GeoJSON, is dumped latitude first. The line breaks at both ends pin the whole row, so
  // a stray value in a field expected to be empty would fail here.
  EXPECT_THAT(dumpText(dir / "ROAMR.RL"),
              HasSubstr("\nZOO,,,ZOO 0,,,NM,,505,555-0100,A zoo.,,,,,,,,,,,,35.1,-106.6\n"));
}

TEST(GeoJsonBuild, AnOpenStreetMapExportGoesThroughTheTagTable) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {kSource /
                                                     "tests/tools/fixtures/osm_export.geojson"};
  // The empty braces pass a default fourth argument, needed only so that the summary can be given
  // as the fifth.
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  const std::string dumped = dumpText(dir / "ROAMR.RL");
  // Tags as properties and in a "tags" member; the state from the file's boundary feature.
  EXPECT_THAT(dumped, HasSubstr("ART,MUSEUM,,SUNSET ART MUSEUM,100 Canyon Road,Santa Fe,NM,"
                                "87501,505,555-0102,Open Tu-Su 10:00-17:00.,"));
  EXPECT_THAT(dumped, HasSubstr("ZOO,,,RIO ZOO,,,NM,,505,555-0103,"));
  // The refuge placed out of its hole, the line at its middle, the museum node in its building.
  EXPECT_THAT(dumped, HasSubstr("BOSQUE NATIONAL WILDLIFE REFUGE,,,NM,,,,,,,,,,,,,,,,34.5,-106.9"));
  EXPECT_THAT(dumped, HasSubstr("RAILROAD,HISTORY,,CUMBRES SCENIC RAILWAY,"));
  EXPECT_THAT(dumped, HasSubstr("MUSEUM,,,OLD MILL MUSEUM,,,NM,,505,555-0120,"));
  EXPECT_EQ(summary.written(), 12);
  EXPECT_EQ(summary.joined(), 1);  // the museum node and its building
  EXPECT_EQ(summary.changed(data::Change::kStateFromPlace), 11);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoSubject), 1);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kUnnamed), 1);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoState), 1);
  // The message has to agree with the summary: its 3 left out are the three features counted just
  // above, one for each reason.
  EXPECT_THAT(err.str(), HasSubstr("written 12, joined 1, left out 3"));
}

TEST(GeoJsonBuild, TextThatIsNotGeoJsonIsRefused) {
  TempDir dir;
  // This text breaks off inside its array and fails as JSON; the next is complete JSON but has an
  // array of numbers where a feature or a collection belongs. Both get the same kind of message.
  writeText(dir / "a.geojson", "{\"type\":\"FeatureCollection\",\"features\":[");
  writeText(dir / "b.json", "[1, 2, 3]");
  for (const std::string name : {"a.geojson", "b.json"}) {
    std::ostringstream err;
    EXPECT_EQ(data::buildCommand(dir / name, dir / "ROAMR.RL", err), 1);
    EXPECT_THAT(err.str(), HasSubstr(name + ": not GeoJSON: ")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  }
}

// A listing feature as find writes it, its property keys in the case given.
std::string listingFeature(int n, bool capitalised) {
  // The name is taken by value so that its first letter can be changed in place: "subject1"
  // becomes "Subject1" and the rest stays as it was.
  const auto key = [&](std::string name) {
    if (capitalised) name[0] = static_cast<char>(std::toupper(name[0]));
    return "\"" + name + "\"";
  };
  // The text ends without a comma or line break, since each caller adds the separator its own form
  // needs. Only the name depends on n, which is what tells the listings of one file apart.
  return R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-106.6,35.1]},)"
         R"("properties":{)" +
         key("subject1") + R"(:"ZOO",)" + key("name") + R"(:"Zoo )" + std::to_string(n) + R"(",)" +
         key("city") + R"(:"Albuquerque",)" + key("state") + R"(:"NM",)" + key("desc1") +
         R"(:"Open daily."}})";
}

TEST(GeoJsonBuild, CollectionsAndBothSequenceFormsBuildTheSameListings) {
  TempDir dir;
  std::string collection = R"({"type":"FeatureCollection","features":[)";
  std::string lines;
  std::string separated;
  for (int i = 0; i < 12; ++i) {
    collection += (i == 0 ? "" : ",\n") + listingFeature(i, false);
    lines += listingFeature(i, false) + "\n";
    // In this form a record separator character, 0x1E, comes before each feature and a line break
    // after it.
    separated += "\x1e" + listingFeature(i, false) + "\n";
  }
  writeText(dir / "a.geojson", collection + "]}\n");
  writeText(dir / "b.geojsonl", lines);
  writeText(dir / "c.geojsons", separated);
  // The collection has to come first: its output, a.geojson.RL, is what the later passes are
  // compared with. The first pass compares that file with itself, so there only the build's status
  // is a real check.
  for (const char* name : {"a.geojson", "b.geojsonl", "c.geojsons"}) {
    SCOPED_TRACE(name);
    std::ostringstream err;
    ASSERT_EQ(data::buildCommand(dir / name, dir / (std::string(name) + ".RL"), err), 0)
        << err.str();
    EXPECT_EQ(dumpText(dir / (std::string(name) + ".RL")), dumpText(dir / "a.geojson.RL"));
  }
}

TEST(GeoJsonBuild, PropertyKeysAreMatchedInAnyCase) {
  TempDir dir;
  std::string lower;
  std::string capitalised;
  for (int i = 0; i < 10; ++i) {
    lower += listingFeature(i, false) + "\n";
    capitalised += listingFeature(i, true) + "\n";
  }
  // An OpenStreetMap feature of a GIS export, its keys capitalised.
  const std::string osm =
      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-106.5,35.2]},)"
      R"("properties":{"Tourism":"museum","Name":"Shorey House","Addr:State":"NM"}})";
  // These files hold one feature per line with no collection around them, although they have the
  // same .geojson extension that other tests give to collections. The extension alone therefore
  // can't settle which form is read.
  writeText(dir / "lower.geojson", lower + osm + "\n");
  writeText(dir / "capitalised.geojson", capitalised + osm + "\n");
  std::ostringstream err;
  ASSERT_EQ(data::buildCommand(dir / "lower.geojson", dir / "LOWER.RL", err), 0) << err.str();
  ASSERT_EQ(data::buildCommand(dir / "capitalised.geojson", dir / "CAPS.RL", err), 0) << err.str();
  const std::string dumped = dumpText(dir / "CAPS.RL");
  EXPECT_EQ(dumped, dumpText(dir / "LOWER.RL"));
  // Equal dumps would also result if both builds dropped the same feature. The OpenStreetMap
  // feature in particular is identical in both inputs, so only looking for its name shows that its
  // capitalised tags were understood.
  EXPECT_THAT(dumped, HasSubstr(",ZOO 9,"));
  EXPECT_THAT(dumped, HasSubstr(",SHOREY HOUSE,"));
}

// Nesting past the documented depth ends the build with a message naming the file and the
// feature: no recursion follows the input's depth, however deep.
TEST(GeoJsonBuild, NestingTooDeepIsRefusedNamingTheFeature) {
  TempDir dir;
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  std::string features;
  // Three sound features go in front, so the deep one is feature 4 and the message has to count up
  // to it.
  for (int i = 0; i < 3; ++i) features += listingFeature(i, false) + ",";
  writeText(dir / "deep.geojson",
            R"({"type":"FeatureCollection","features":[)" + features +
                R"({"type":"Feature","geometry":{"type":"Point","coordinates":)" + deep +
                R"(},"properties":{}}]})");
  // The 64 arrays alone would not pass the limit. The feature and its properties object enclose
  // them and bring the nesting to 66, so this also shows that the enclosing objects count.
  writeText(dir / "shallow.geojson", R"({"type":"Feature","geometry":null,"properties":{"a":)" +
                                         std::string(64, '[') + std::string(64, ']') + "}}\n");
  std::ostringstream err;
  const std::vector<std::string> build = {"build", (dir / "deep.geojson").string(), "-o",
                                          (dir / "ROAMR.RL").string()};
  // One stream takes both output and messages, so the text is found whichever of the two the tool
  // writes it to.
  EXPECT_EQ(data::runDataTool(build, err, err), 1);
  EXPECT_THAT(err.str(), HasSubstr("deep.geojson:feature 4: nested deeper than 64 levels"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  std::ostringstream shallow;
  data::buildCommand(dir / "shallow.geojson", dir / "ROAMR.RL", shallow);
  EXPECT_THAT(shallow.str(), HasSubstr("feature 1: nested deeper than 64 levels"));
}

// OpenStreetMap features are checked as listing features are: a position off the earth is a
// fault of the file, not a listing.
TEST(GeoJsonBuild, OpenStreetMapFeaturesOffTheEarthAreFaults) {
  // The second position is finite as a double but far beyond the range of a float. The third is
  // over the pole by so little that single precision would round it to exactly 90, so it is
  // refused only if the check is made on the double.
  for (const char* position : {"[-500, 100]", "[-1e300, 1e300]", "[-106.5, 90.0000001]"}) {
    SCOPED_TRACE(position);
    // A new directory for each position, so that the test for a missing ROAMR.RL can't be affected
    // by an earlier pass.
    TempDir dir;
    std::string features;
    for (int i = 0; i < 11; ++i) {
      features += R"({"type":"Feature","geometry":{"type":"Point","coordinates":)" +
                  std::string(i == 5 ? position : "[-106.5, 35.2]") +
                  R"(},"properties":{"tourism":"museum","name":"Museum )" + std::to_string(i) +
                  R"(","addr:state":"NM"}})" + "\n";
    }
    writeText(dir / "osm.geojson", features);
    std::ostringstream err;
    EXPECT_EQ(data::buildCommand(dir / "osm.geojson", dir / "ROAMR.RL", err), 1);
    EXPECT_THAT(err.str(), HasSubstr("osm.geojson:feature 6:geometry: "));
    EXPECT_THAT(err.str(), HasSubstr("no place on the earth"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  }
}

// A value of the wrong kind anywhere is told with the file and the feature, never as the JSON
// library's own words.
TEST(GeoJsonBuild, AValueOfTheWrongKindNamesTheFileAndTheFeature) {
  const std::string feature =
      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-106,35]},)"
      R"("properties":{"tourism":"museum","name":"A","addr:state":"NM"}})";
  struct Case {
    std::string json;
    std::string said;  // after the file's name
  };
  // Each text is well-formed JSON with a number where something else belongs: as the top-level
  // type, as a feature, as a feature's properties and as a subject. The first fails before any
  // feature is reached, so its message names the file alone. In the second a sound feature comes
  // first, which makes the number feature 2.
  const std::vector<Case> cases = {
      {R"({"type":5,"features":[]})", ": not GeoJSON: no FeatureCollection or Feature"},
      {R"({"type":"FeatureCollection","features":[)" + feature + R"(,5]})",
       ":feature 2:feature: not a GeoJSON feature with properties"},
      {R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":5}]})",
       ":feature 1:feature: not a GeoJSON feature with properties"},
      {R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":)"
       R"({"subject1":5,"name":"A"},"geometry":{"type":"Point","coordinates":[-106,35]}}]})",
       ":feature 1:subject1: not text"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeText(dir / "in.geojson", c.json);
    std::ostringstream err;
    EXPECT_EQ(data::buildCommand(dir / "in.geojson", dir / "ROAMR.RL", err), 1) << c.json;
    // The expected text runs from the program's name through the full path to the fault without a
    // gap, so anything put between them would fail.
    EXPECT_THAT(err.str(), HasSubstr("roamr-data: " + (dir / "in.geojson").string() + c.said))
        << c.json;
    EXPECT_THAT(err.str(), ::testing::Not(HasSubstr("json.exception"))) << c.json;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
