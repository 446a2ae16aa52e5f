/*
 * Runs the build on OpenStreetMap exports and reads the result back through dump, so the checks
 * see the finished file and not the steps between. Places in the fixtures have known coordinates,
 * and the counters and messages are compared with the listings that come out. Malformed JSON is
 * put together in the test, and there the output file must be absent. The parser for tags packed
 * into one string is tried alone first, then through a build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/base/other_tags.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::filesystem::path kFixtures =
    std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures";

TEST(OverpassBuild, NodesWaysAndRelationsGoThroughTheTagTable) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {kFixtures / "overpass_places.json"};
  // The last argument receives the counters checked at the end. A failed build stops the test
  // here, since there would be no file to dump.
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  const std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  // Gives "missing" for an absent name instead of throwing, so one lost listing fails its own line
  // and the places after it are still checked.
  const auto at = [&](const std::string& name) {
    const auto it = listings.find(name);
    return it == listings.end() ? std::string("missing")
                                : it->second.at("latitude") + "," + it->second.at("longitude");
  };
  EXPECT_EQ(at("SUNSET ART MUSEUM"), "35.687,-105.9378");  // a node
  EXPECT_EQ(at("BOSQUE PARK"), "34.5,-106.9");             // a way by its center
  EXPECT_EQ(at("SPLASH VALLEY"), "33.3,-105.7");           // a relation by its center
  EXPECT_EQ(at("THREE PIECE CAVERNS"), "32.5,-106.5");     // its outline joined from three ways
  EXPECT_EQ(at("CLIFF RIDES"), "35.81,-106.79");           // a way by nodes listed after it
  EXPECT_EQ(at("CUMBRES SCENIC RAILWAY"), "36.9,-106.4");  // an open way at its middle node
  // The node inside the building of the same name is one listing, filled from the building.
  EXPECT_EQ(at("OLD MILL MUSEUM"), "36.4,-105.6");
  EXPECT_EQ(listings.at("OLD MILL MUSEUM").at("city"), "Taos");
  // The state from the boundary relation, whose outline comes in two pieces.
  EXPECT_EQ(listings.at("DESERT AQUARIUM").at("state"), "NM");
  EXPECT_EQ(summary.written(), 12);
  // A place joined to another is counted here and not among those written.
  EXPECT_EQ(summary.joined(), 1);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kUnnamed), 1);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoState), 1);    // Lake Museum, in Mexico
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoOutline), 1);  // Lost Zoo: no geometry, no center
  EXPECT_THAT(err.str(), HasSubstr("16 nodes, 5 ways, 3 relations"));
}

TEST(OverpassBuild, BuildTellsItByItsElements) {
  TempDir dir;
  // The copy's suffix says nothing of JSON, so the format has to be found from the contents. The
  // same 12 listings show that it was.
  std::filesystem::copy_file(kFixtures / "overpass_places.json", dir / "export.txt");
  const BuildRun run = buildFrom(dir / "export.txt", dir / "ROAMR.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_THAT(run.messages, HasSubstr("written 12"));
}

TEST(OverpassBuild, FaultsAreOneLineEachAndWriteNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // The trailing comma lets a case add its own element, which is then number 2, as elements are
  // counted from one. In the case cut short the text ends at that comma with the array still open.
  const std::string node = R"({"type":"node","id":1,"lat":35,"lon":-106,"tags":{}},)";
  // Latitude 100 is past 90 and longitude -500 past -180. The 100000 brackets go far beyond the 64
  // levels allowed, so the reader has to give up by counting and not by running out of stack.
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
    // A new folder for each case, so that a missing output file tells of this case and not of an
    // earlier one.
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
  // A backslash keeps the quote or backslash after it, blanks may stand around the arrow and after
  // the comma, and an empty value is still a tag.
  EXPECT_EQ(data::parseOtherTags(R"("note"=>"a \"b\" c\\d", "k" => "")"),
            (Tags{{"note", R"(a "b" c\d)"}, {"k", ""}}));
  // Empty text is a valid set without tags, which differs from the empty optional that a fault
  // gives.
  EXPECT_EQ(data::parseOtherTags(""), Tags{});
  // In order: no value, a wrong arrow, no comma between pairs, no quotes, and a quote left open.
  // One fault gives up the whole text, even when a good pair came before it.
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
  ASSERT_TRUE(listings.contains("SUNSET ART MUSEUM"));
  const DumpedListing& museum = listings.at("SUNSET ART MUSEUM");
  EXPECT_EQ(museum.at("subject1"), "ART");
  EXPECT_EQ(museum.at("city"), "Santa Fe");
  EXPECT_EQ(museum.at("state"), "NM");
  // The quotes, comma and backslash come through the build and the dump as plain characters.
  EXPECT_EQ(museum.at("desc1"), R"(A "living" museum, C:\art)");
  EXPECT_EQ(listings.size(), 10u);
  EXPECT_THAT(run.messages, HasSubstr("left out 1 outside the 50 states"));
  EXPECT_THAT(run.messages, Not(HasSubstr("problem")));
}

}  // namespace
}  // namespace wayfarlex::testing
