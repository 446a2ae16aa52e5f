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

const std::filesystem::path kSource(WAYFARLEX_SOURCE_DIR);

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

TEST(GeoJsonBuild, AFaultInAListingFeatureWritesNothing) {
  TempDir dir;
  std::string features;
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
  EXPECT_THAT(dumpText(dir / "ROAMR.RL"),
              HasSubstr("\nZOO,,,ZOO 0,,,NM,,505,555-0100,A zoo.,,,,,,,,,,,,35.1,-106.6\n"));
}

TEST(GeoJsonBuild, AnOpenStreetMapExportGoesThroughTheTagTable) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {kSource /
                                                     "tests/tools/fixtures/osm_export.geojson"};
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
  EXPECT_THAT(err.str(), HasSubstr("written 12, joined 1, left out 3"));
}

TEST(GeoJsonBuild, TextThatIsNotGeoJsonIsRefused) {
  TempDir dir;
  writeText(dir / "a.geojson", "{\"type\":\"FeatureCollection\",\"features\":[");
  writeText(dir / "b.json", "[1, 2, 3]");
  for (const std::string name : {"a.geojson", "b.json"}) {
    std::ostringstream err;
    EXPECT_EQ(data::buildCommand(dir / name, dir / "ROAMR.RL", err), 1);
    EXPECT_THAT(err.str(), HasSubstr(name + ": not GeoJSON: ")) << name;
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
    EXPECT_THAT(err.str(), HasSubstr("roamr-data: " + (dir / "in.geojson").string() + c.said))
        << c.json;
    EXPECT_THAT(err.str(), ::testing::Not(HasSubstr("json.exception"))) << c.json;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
