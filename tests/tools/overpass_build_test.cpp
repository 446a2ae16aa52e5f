#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/base/other_tags.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/sources/overpass/overpass_listings.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::filesystem::path kFixtures =
    std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures";

TEST(OverpassBuild, NodesWaysAndRelationsGoThroughTheTagTable) {
  TempDir dir;
  std::ifstream in(kFixtures / "overpass_places.json", std::ios::binary);
  std::ostringstream err;
  data::OsmImportTally tally;
  ASSERT_EQ(data::buildFromOverpass("overpass_places.json", in, dir / "ROAMR.RL", err, &tally), 0)
      << err.str();
  const std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  const auto at = [&](const std::string& name) {
    const auto it = listings.find(name);
    return it == listings.end() ? std::string("missing")
                                : it->second.at("latitude") + "," + it->second.at("longitude");
  };
  EXPECT_EQ(at("Sunset Art Museum"), "35.687,-105.9378");  // a node
  EXPECT_EQ(at("Bosque Park"), "34.5,-106.9");             // a way by its center
  EXPECT_EQ(at("Splash Valley"), "33.3,-105.7");           // a relation by its center
  EXPECT_EQ(at("Three Piece Caverns"), "32.5,-106.5");     // its outline joined from three ways
  EXPECT_EQ(at("Cliff Rides"), "35.81,-106.79");           // a way by nodes listed after it
  EXPECT_EQ(at("Cumbres Scenic Railway"), "36.9,-106.4");  // an open way at its middle node
  // The node inside the building of the same name is one listing, filled from the building.
  EXPECT_EQ(at("Old Mill Museum"), "36.4,-105.6");
  EXPECT_EQ(listings.at("Old Mill Museum").at("city"), "Taos");
  EXPECT_FALSE(listings.contains("OLD MILL MUSEUM"));
  // The state from the boundary relation, whose outline comes in two pieces.
  EXPECT_EQ(listings.at("Desert Aquarium").at("state"), "NM");
  EXPECT_EQ(tally.written, 12);
  EXPECT_EQ(tally.stateBoundaries, 1);
  EXPECT_EQ(tally.joinedToNode, 1);
  EXPECT_EQ(tally.unnamed, 1);
  EXPECT_EQ(tally.outsideStates, 1);  // Lake Museum, in no boundary of the file
  EXPECT_EQ(tally.noOutline, 1);      // Lost Zoo, a way with neither geometry nor center
  EXPECT_THAT(err.str(), HasSubstr("16 nodes, 5 ways, 3 relations"));
}

TEST(OverpassBuild, BuildTellsItByItsElements) {
  TempDir dir;
  std::filesystem::copy_file(kFixtures / "overpass_places.json", dir / "export.txt");
  const BuildRun run = buildFrom(dir / "export.txt", dir / "ROAMR.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_THAT(run.messages, HasSubstr("places written 12"));
}

TEST(OverpassBuild, FaultsAreOneLineEachAndWriteNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const std::string node = R"({"type":"node","id":1,"lat":35,"lon":-106,"tags":{}},)";
  const Case cases[] = {
      {"off the earth",
       R"({"elements":[)" + node + R"({"type":"node","id":2,"lat":100,"lon":-500,)" +
           R"("tags":{"tourism":"museum","name":"X"}}]})",
       "input.json:element 2: longitude -500, latitude 100 is no place on the earth"},
      {"nested too deep",
       R"({"elements":[)" + node + R"({"type":"node","tags":)" + std::string(100000, '[') +
           std::string(100000, ']') + "}]}",
       "input.json:element 2: nested deeper than 64 levels"},
      {"cut short", R"({"elements":[)" + node, "input.json: not Overpass JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeText(dir / "input.json", c.text);
    const BuildRun run = buildFrom(dir / "input.json", dir / "ROAMR.RL");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.messages, HasSubstr(c.says));
    EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  }
}

TEST(OtherTags, ReadsTheFormGisToolsWrite) {
  using Tags = data::OtherTags;
  EXPECT_EQ(data::parseOtherTags(R"("addr:state"=>"NM","tourism"=>"museum")"),
            (Tags{{"addr:state", "NM"}, {"tourism", "museum"}}));
  EXPECT_EQ(data::parseOtherTags(R"("note"=>"a \"b\" c\\d", "k" => "")"),
            (Tags{{"note", R"(a "b" c\d)"}, {"k", ""}}));
  EXPECT_EQ(data::parseOtherTags(""), Tags{});
  for (const char* bad :
       {R"("a"=>)", R"("a"="b")", R"("a"=>"b" "c"=>"d")", R"(a=>b)", R"("a"=>"b)"}) {
    EXPECT_FALSE(data::parseOtherTags(bad).has_value()) << bad;
  }
}

TEST(OtherTags, AGisExportsOtherTagsAreReadAsTags) {
  TempDir dir;
  const BuildRun run = buildFrom(kFixtures / "gdal_osm_points.geojson", dir / "ROAMR.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  const std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  ASSERT_TRUE(listings.contains("Sunset Art Museum"));
  const DumpedListing& museum = listings.at("Sunset Art Museum");
  EXPECT_EQ(museum.at("subject1"), "ART");
  EXPECT_EQ(museum.at("city"), "Santa Fe");
  EXPECT_EQ(museum.at("state"), "NM");
  EXPECT_EQ(museum.at("desc1"), R"(A "living" museum, C:\art)");
  EXPECT_EQ(listings.size(), 10u);
  EXPECT_THAT(run.messages, HasSubstr("left out 1 outside the 50 states"));
  EXPECT_THAT(run.messages, Not(HasSubstr("problem")));
}

}  // namespace
}  // namespace wayfarlex::testing
