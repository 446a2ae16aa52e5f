#include "roamr-data/sources/osm/osm_import.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "platform/system/code_page.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

const std::filesystem::path kFixture =
    std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures/osm_places.osm";

// Every place read is written, joined to another or left out, and the summary says so.
void expectEveryPlaceCounted(const data::ImportSummary& summary) {
  EXPECT_EQ(summary.read(), summary.written() + summary.joined() + summary.leftOut());
}

// The fixture in another format, written by osmium-tool; false (the test then skips, or fails
// under CI) when osmium is missing.
bool convertFixture(const std::filesystem::path& target) {
  // The shell answers with a status other than 0 when it finds no such command. With CI set to
  // "true" the expectation fails first, so the caller's skip cannot hide the missing tool there.
  if (std::system("command -v osmium >/dev/null 2>&1") != 0) {
    const char* ci = std::getenv("CI");
    EXPECT_FALSE(ci != nullptr && std::string(ci) == "true") << "osmium-tool is not installed";
    return false;
  }
  // osmium takes the output format from the target's suffix, so the caller picks the format by the
  // file name alone. The single quotes keep a path with blanks as one argument.
  const std::string command = "osmium cat --no-progress --overwrite -o '" + target.string() +
                              "' '" + kFixture.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return true;
}

// The fixture as a .osm.pbf, imported once for the tests that read its listings.
class OsmImportOfFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!convertFixture(dir_ / "places.osm.pbf")) GTEST_SKIP() << "osmium-tool is not installed";
    const std::vector<std::filesystem::path> inputs = {dir_ / "places.osm.pbf"};
    ASSERT_EQ(data::buildCommand(inputs, dir_ / "ROAMR.RL", err_, {}, &summary_), 0) << err_.str();
    listings_ = dumpedByName(dumpText(dir_ / "ROAMR.RL"));
  }

  // A listing by its name as tagged: it is stored in capitals.
  DumpedListing& listing(const std::string& name) {
    const std::string stored = toCapitals(name);
    EXPECT_TRUE(listings_.contains(stored)) << name;
    return listings_[stored];
  }

  TempDir dir_;
  std::ostringstream err_;
  data::ImportSummary summary_;
  std::map<std::string, DumpedListing> listings_;
};

// A place with fewer than three subjects has empty strings in the rest, so a subject too many is
// noticed as well.
struct SubjectCase {
  std::string name;
  std::vector<std::string> subjects;  // subject1 to subject3
};

// One place of the fixture for each row of the table, in the table's order.
const std::vector<SubjectCase> kTableRows = {
    {"Sunset Art Museum", {"ART", "MUSEUM", ""}},                  // museum=art
    {"Pueblo History Museum", {"HISTORY", "MUSEUM", ""}},          // museum=history
    {"Town Museum", {"HISTORY", "MUSEUM", ""}},                    // museum=local
    {"Desert Science Museum", {"SCIENCE", "MUSEUM", ""}},          // museum=science
    {"Atomic Technology Museum", {"SCIENCE", "MUSEUM", ""}},       // museum=technology
    {"Depot Railway Museum", {"RAILROAD", "MUSEUM", ""}},          // museum=railway
    {"High Desert Aviation Museum", {"AVIATION", "MUSEUM", ""}},   // museum=aviation
    {"Lake Maritime Museum", {"MARITIME", "MUSEUM", ""}},          // museum=maritime
    {"Route 66 Transport Museum", {"AUTOMOBILES", "MUSEUM", ""}},  // museum=transport
    {"Plain Museum", {"MUSEUM", "", ""}},                          // tourism=museum
    {"Plaza Gallery", {"ART", "", ""}},                            // tourism=gallery
    {"Rio Zoo", {"ZOO", "", ""}},                                  // tourism=zoo
    {"Desert Aquarium", {"AQUARIUM", "", ""}},                     // tourism=aquarium
    {"Cliff Theme Park", {"AMUSEMENT PARK", "", ""}},              // tourism=theme_park
    {"Splash Water Park", {"AMUSEMENT PARK", "", ""}},             // leisure=water_park
    {"Star Planetarium", {"ASTRONOMY", "SCIENCE", ""}},            // amenity=planetarium
    {"Mesa Observatory", {"ASTRONOMY", "SCIENCE", ""}},            // man_made=observatory
    {"Desert Botanical Garden", {"BOTANIC GARDEN", "", ""}},       // garden:type=botanical
    {"Crystal Cave", {"CAVE", "NATURE", ""}},                      // natural=cave_entrance
    {"Old Paddle Steamer", {"MARITIME", "HISTORY", ""}},           // historic=ship
    {"Elephant Butte Lighthouse", {"MARITIME", "HISTORY", ""}},    // man_made=lighthouse
    {"Cumbres Scenic Railway", {"RAILROAD", "HISTORY", ""}},       // railway=preserved
    {"Fort Union Ruins", {"HISTORY", "", ""}},                     // historic=*
    {"Capulin National Park", {"PARK", "NATURE", ""}},             // boundary=national_park
    {"Carlsbad National Park", {"PARK", "NATURE", ""}},            // title National Park
    {"Sumner Lake State Park", {"PARK", "", ""}},                  // title State Park
    {"Bernalillo County Park", {"PARK", "", ""}},                  // title County Park
    {"Bosque National Wildlife Refuge", {"WILDLIFE REFUGE", "NATURE", ""}},  // title NWR
    {"Hyde State Park", {"PARK", "", ""}},                                   // park:type=state_park
    {"Valley County Park", {"PARK", "", ""}},           // park:type=county_park
    {"Rio Grande Nature Reserve", {"NATURE", "", ""}},  // leisure=nature_reserve
};

TEST_F(OsmImportOfFixture, EveryRowOfTheTableGivesItsSubjects) {
  // Ties the two tables together: a row added to the importer's table without a place here stops
  // the test, before any listing is compared.
  ASSERT_EQ(kTableRows.size(), data::osmSubjectRows().size());
  for (const SubjectCase& row : kTableRows) {
    DumpedListing& place = listing(row.name);
    EXPECT_THAT((std::vector<std::string>{place["subject1"], place["subject2"], place["subject3"]}),
                ElementsAreArray(row.subjects))
        << row.name;
  }
}

struct AddressCase {
  std::string name;
  std::string street, city, state, zip, areaCode, phone;
};

TEST_F(OsmImportOfFixture, AddressesAndPhonesInTheirCommonForms) {
  const std::vector<AddressCase> cases = {
      {"Sunset Art Museum", "100 Canyon Road", "Santa Fe", "NM", "87501", "505", "555-0102"},
      {"Pueblo History Museum", "", "", "NM", "87501", "505", "555-0103"},  // nm, ZIP+4, +1
      {"Town Museum", "", "", "NM", "", "505", "555-0104"},                 // New Mexico, dots
      {"Desert Science Museum", "", "", "NM", "", "505", "555-0105"},       // US-NM, 1-
      {"Atomic Technology Museum", "", "", "NM", "", "505", "555-0106"},    // contact:phone
      {"Depot Railway Museum", "", "", "NM", "", "505", "555-0107"},        // extension dropped
      {"High Desert Aviation Museum", "", "", "NM", "", "", ""},            // seven digits
      {"Lake Maritime Museum", "", "", "NM", "", "", ""},                   // another country
      {"Route 66 Transport Museum", "", "", "NM", "", "505", "555-0109"},   // the first of two
      {"Plain Museum", "", "", "NM", "", "", ""},                           // ZIP of four digits
  };
  for (const AddressCase& c : cases) {
    DumpedListing& place = listing(c.name);
    EXPECT_THAT((std::vector<std::string>{place["street"], place["city"], place["state"],
                                          place["zip"], place["area_code"], place["phone"]}),
                ElementsAre(c.street, c.city, c.state, c.zip, c.areaCode, c.phone))
        << c.name;
  }
  EXPECT_EQ(summary_.changed(data::Change::kPhoneBlank), 2);
  EXPECT_EQ(summary_.changed(data::Change::kZipBlank), 1);
  EXPECT_EQ(summary_.changed(data::Change::kExtensionDropped), 1);
}

TEST_F(OsmImportOfFixture, DescriptionInOwnWordsFromTheTags) {
  DumpedListing& art = listing("Sunset Art Museum");
  EXPECT_EQ(art["desc1"], "Paintings of the high desert.");
  EXPECT_EQ(art["desc2"], "Open Tu-Su 10:00-17:00.");
  EXPECT_EQ(art["desc3"], "There is an admission fee.");
  EXPECT_EQ(art["desc4"], "More at https://example.org/art");
  EXPECT_EQ(listing("Town Museum")["desc1"], "Admission is free.");
  // A long name is cut at a word, all of it in the description.
  DumpedListing& pottery = listing("The Extraordinarily Long Named Museum of");
  EXPECT_EQ(pottery["desc1"], "THE EXTRAORDINARILY LONG NAMED MUSEUM OF SOUTHWESTERN POTTERY");
}

TEST_F(OsmImportOfFixture, ControlCharactersInTheTagsBecomeBlanks) {
  // A line break, a tab and the C1 codes CSI and NEL of the fixture's text.
  DumpedListing& weaving = listing("Weaving 31m Museum");
  // Only the codes themselves become blanks. What followed CSI is ordinary text and stays, which
  // is why the name holds "31m".
  EXPECT_EQ(weaving["desc1"], "Line one and two end.");
  std::ostringstream report;
  // The check reads the whole file, so a control code left in any of the 34 listings would show
  // here, not just one in this museum.
  EXPECT_EQ(data::checkCommand(dir_ / "ROAMR.RL", report), 0) << report.str();
  EXPECT_THAT(report.str(), HasSubstr("34 listings, no problems"));
}

TEST_F(OsmImportOfFixture, StateFromTheBoundaryWhenTheTagsNameNone) {
  // Neither has addr:state; the New Mexico boundary holds both.
  EXPECT_EQ(listing("Atomic Technology Museum")["state"], "NM");
  EXPECT_EQ(listing("Bosque National Wildlife Refuge")["state"], "NM");
  EXPECT_EQ(summary_.changed(data::Change::kStateFromPlace), 30);
  EXPECT_THAT(err_.str(), HasSubstr("places.osm.pbf: 78 nodes, 12 ways, 2 relations, state "
                                    "boundaries 1\n"));
}

TEST_F(OsmImportOfFixture, AreasArePlacedInsideThemselves) {
  // The square park at its centroid.
  DumpedListing& park = listing("Capulin National Park");
  EXPECT_EQ(park["latitude"], "36.75");
  EXPECT_EQ(park["longitude"], "-103.97");
  // The refuge's centroid is in its hole: the middle of the widest stretch on that parallel.
  DumpedListing& refuge = listing("Bosque National Wildlife Refuge");
  EXPECT_EQ(refuge["latitude"], "34.5");
  EXPECT_EQ(refuge["longitude"], "-106.9");
  // A line at its middle node.
  DumpedListing& railway = listing("Cumbres Scenic Railway");
  EXPECT_EQ(railway["latitude"], "36.95");
  EXPECT_EQ(railway["longitude"], "-106.4");
}

TEST_F(OsmImportOfFixture, ANodeInsideItsBuildingIsOneListing) {
  // The building is tagged "OLD MILL MUSEUM": one listing of that name.
  const std::string dumped = dumpText(dir_ / "ROAMR.RL");
  EXPECT_EQ(dumped.find(",OLD MILL MUSEUM,"), dumped.rfind(",OLD MILL MUSEUM,"));
  DumpedListing& mill = listing("Old Mill Museum");
  // The node's name and place, the building's street and phone.
  EXPECT_EQ(mill["latitude"], "35.085");
  EXPECT_EQ(mill["longitude"], "-106.65");
  EXPECT_EQ(mill["street"], "Mill Road");
  EXPECT_EQ(mill["phone"], "555-0120");
  EXPECT_EQ(summary_.joined(), 1);
}

TEST_F(OsmImportOfFixture, LeftOutPlacesAreCountedByReason) {
  EXPECT_EQ(summary_.written(), 34);
  EXPECT_EQ(listings_.size(), 34u);
  // An observatory and a memorial closed to visitors.
  EXPECT_EQ(summary_.leftOut(data::LeftOut::kNoSubject), 2);
  EXPECT_EQ(summary_.leftOut(data::LeftOut::kUnnamed), 1);        // a museum without a name
  EXPECT_EQ(summary_.leftOut(data::LeftOut::kOutsideStates), 1);  // addr:state=PR
  EXPECT_EQ(summary_.leftOut(data::LeftOut::kNoState), 1);        // outside every boundary
  EXPECT_EQ(summary_.leftOut(data::LeftOut::kNoOutline), 0);
  EXPECT_EQ(summary_.leftOut(), 5);
  EXPECT_FALSE(listings_.contains("PLAZA HOTEL"));
  const std::string summary = err_.str();
  EXPECT_THAT(summary, HasSubstr("written 34, joined 1, left out 5\n"));
  EXPECT_THAT(summary, HasSubstr("left out 2 with no subject in the table"));
  EXPECT_THAT(summary, HasSubstr("left out 1 without a name\n"));
  EXPECT_THAT(summary, HasSubstr("left out 1 outside the 50 states and DC\n"));
  EXPECT_THAT(summary, HasSubstr("left out 1 in no state"));
  EXPECT_THAT(summary, HasSubstr("roamr-data: " + (dir_ / "ROAMR.RL").string() + ": 34 listings"));
  expectEveryPlaceCounted(summary_);
}

TEST(OsmImport, EveryFileFormatGivesTheSameListings) {
  TempDir dir;
  std::string first;
  for (const std::string format : {"osm.pbf", "osm", "osm.gz", "osm.bz2"}) {
    const std::filesystem::path input = dir / ("places." + format);
    if (!convertFixture(input)) GTEST_SKIP() << "osmium-tool is not installed";
    std::ostringstream err;
    const std::vector<std::filesystem::path> inputs = {input};
    ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 0) << err.str();
    const std::string dumped = dumpText(dir / "ROAMR.RL");
    if (first.empty()) first = dumped;
    EXPECT_EQ(dumped, first) << format;
  }
}

TEST(OsmImport, TheSamePlaceInTwoFilesIsOneListing) {
  TempDir dir;
  if (!convertFixture(dir / "a.osm.pbf")) GTEST_SKIP() << "osmium-tool is not installed";
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {dir / "a.osm.pbf", kFixture};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  EXPECT_EQ(summary.written(), 34);
  // Every place of the second file, the one in no state among them.
  EXPECT_EQ(summary.leftOut(data::LeftOut::kRepeated), 35);
  EXPECT_THAT(err.str(), HasSubstr("left out 35 already read from an earlier file"));
  expectEveryPlaceCounted(summary);
}

TEST(OsmImport, WaysBeforeTheirNodesAreReadAsWell) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  const std::filesystem::path waysFirst =
      std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures/osm_ways_first.osm";
  const std::vector<std::filesystem::path> inputs = {kFixture, waysFirst};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  EXPECT_EQ(summary.written(), 37);
  // Each file's nodes counted once.
  EXPECT_THAT(err.str(), HasSubstr(waysFirst.string() + ": 6 nodes, "));
  // A way none of whose nodes the file holds.
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoOutline), 1);
  std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  EXPECT_EQ(listings["MESA ZOO"]["latitude"], "35.05");
  EXPECT_EQ(listings["MESA ZOO"]["longitude"], "-105.95");
  EXPECT_EQ(listings["MESA AQUARIUM"]["subject1"], "AQUARIUM");
  // Placed at the node nearest its middle that the file holds.
  EXPECT_EQ(listings["EDGE RAILWAY"]["latitude"], "35.3");
  expectEveryPlaceCounted(summary);
}

// A city extract seldom holds its state's boundary, and its places seldom name their state: the
// state whose outline holds a place's point is its state then. A boundary given in any input
// (here a second or third file) decides first. The New Mexico fixture makes the build large
// enough to write, and its own boundary holds no place in California.
TEST(OsmImport, APlaceInNoBoundaryTakesTheStateOfItsPoint) {
  const std::filesystem::path fixtures =
      std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures";
  const std::filesystem::path oakland = fixtures / "west_oakland.osm";
  const std::filesystem::path boundary = fixtures / "california_boundary.osm";
  struct Case {
    const char* what;
    std::vector<std::filesystem::path> inputs;
    int64_t fromBoundary;  // besides the New Mexico fixture's 30
    int64_t fromOutline;
  };
  const Case cases[] = {
      {"no boundary of California", {kFixture, oakland}, 0, 1},
      {"California's boundary in a later file", {kFixture, oakland, boundary}, 1, 0},
      {"California's boundary in an earlier file", {boundary, oakland, kFixture}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::ostringstream err;
    data::ImportSummary summary;
    ASSERT_EQ(data::buildCommand(c.inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
    std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
    ASSERT_TRUE(listings.contains("16TH STREET STATION")) << err.str();
    DumpedListing& station = listings["16TH STREET STATION"];
    EXPECT_EQ(station["state"], "CA");
    EXPECT_EQ(station["city"], "Oakland");
    EXPECT_EQ(station["subject1"], "HISTORY");
    EXPECT_EQ(summary.written(), 35);
    EXPECT_EQ(summary.changed(data::Change::kStateFromPlace), 30 + c.fromBoundary);
    EXPECT_EQ(summary.changed(data::Change::kStateFromOutline), c.fromOutline);
    // The fixture's museum in the Gulf of Mexico is in no state either way.
    EXPECT_EQ(summary.leftOut(data::LeftOut::kNoState), 1);
  }
}

TEST(OsmImport, AFileThatCannotBeReadWritesNothing) {
  TempDir dir;
  writeText(dir / "broken.osm.pbf", "not a protocol buffer at all");
  writeText(dir / "broken.osm", "<osm><node id='1' lat='1' lon='1'>");
  for (const std::string name : {"broken.osm.pbf", "broken.osm", "missing.osm.pbf"}) {
    std::ostringstream err;
    const std::vector<std::filesystem::path> inputs = {kFixture, dir / name};
    EXPECT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 1) << name;
    EXPECT_THAT(err.str(), HasSubstr("roamr-data: " + (dir / name).string() + ": cannot ")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL")) << name;
  }
  EXPECT_EQ(filesIn(dir.path()).size(), 2u);
}

// Ten museum nodes in New Mexico, numbered from 1, so that any file of them is enough to write;
// `more` goes after them, inside the <osm> element.
std::string osmWithFiller(const std::string& more) {
  std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
  for (int n = 1; n <= 10; ++n) {
    xml += "<node id='" + std::to_string(n) + "' lat='35.1' lon='-106.6'><tag k='tourism' " +
           "v='museum'/><tag k='name' v='Filler " + std::to_string(n) + "'/><tag " +
           "k='addr:state' v='NM'/></node>\n";
  }
  return xml + more + "</osm>\n";
}

std::string osmNode(int id, double lat, double lon) {
  return "<node id='" + std::to_string(id) + "' lat='" + std::to_string(lat) + "' lon='" +
         std::to_string(lon) + "'/>\n";
}

std::string osmWay(int id, const std::vector<int>& nodes, const std::string& tags) {
  std::string xml = "<way id='" + std::to_string(id) + "'>";
  for (const int node : nodes) xml += "<nd ref='" + std::to_string(node) + "'/>";
  return xml + tags + "</way>\n";
}

std::string museumTags(const std::string& name) {
  return "<tag k='tourism' v='museum'/><tag k='name' v='" + name +
         "'/><tag k='addr:state' v='NM'/>";
}

TEST(OsmImport, AnOutlineThatCannotBeMadeNeverPlacesAListingAtZero) {
  TempDir dir;
  std::string more;
  // A bow tie: a closed way that crosses itself.
  more += osmNode(101, 35.0, -106.0) + osmNode(102, 35.1, -105.9) + osmNode(103, 35.0, -105.9) +
          osmNode(104, 35.1, -106.0);
  // A closed way along one line, without area.
  more += osmNode(111, 35.2, -106.0) + osmNode(112, 35.2, -105.9) + osmNode(113, 35.2, -105.8);
  // A closed way folded back on itself, 1-2-1.
  more += osmNode(131, 35.5, -106.0) + osmNode(132, 35.6, -105.9);
  // The outer ring of a multipolygon that does not close.
  more += osmNode(121, 35.3, -106.0) + osmNode(122, 35.3, -105.9) + osmNode(123, 35.4, -105.9);
  more += osmWay(201, {101, 102, 103, 104, 101}, museumTags("Bow Tie Museum"));
  more += osmWay(202, {111, 112, 113, 111}, museumTags("Flat Museum"));
  more += osmWay(203, {121, 122, 123}, "");
  more += osmWay(204, {131, 132, 131}, museumTags("Folded Museum"));
  more +=
      "<relation id='301'><member type='way' ref='203' role='outer'/><tag k='type' "
      "v='multipolygon'/>" +
      museumTags("Open Ring Museum") + "</relation>\n";
  writeText(dir / "outlines.osm", osmWithFiller(more));
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {dir / "outlines.osm"};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  for (const auto& [name, listing] : listings) {
    EXPECT_NE(listing.at("latitude"), "0") << name;
    EXPECT_NE(listing.at("longitude"), "0") << name;
  }
  // Each at a node of its own way.
  ASSERT_TRUE(listings.contains("BOW TIE MUSEUM"));
  EXPECT_THAT(listings["BOW TIE MUSEUM"]["latitude"], ::testing::AnyOf("35", "35.1"));
  ASSERT_TRUE(listings.contains("FLAT MUSEUM"));
  EXPECT_EQ(listings["FLAT MUSEUM"]["latitude"], "35.2");
  // At its first node, as every closed way whose outline cannot be made.
  ASSERT_TRUE(listings.contains("FOLDED MUSEUM"));
  EXPECT_EQ(listings["FOLDED MUSEUM"]["latitude"], "35.5");
  EXPECT_EQ(listings["FOLDED MUSEUM"]["longitude"], "-106");
  EXPECT_FALSE(listings.contains("OPEN RING MUSEUM"));
  EXPECT_EQ(summary.leftOut(data::LeftOut::kBadOutline), 1);
  EXPECT_EQ(summary.leftOut(), 1);
  EXPECT_THAT(err.str(), HasSubstr("left out 1 with an outline that is open, crosses itself or "
                                   "has no area"));
  expectEveryPlaceCounted(summary);
}

TEST(OsmImport, ANodeOffTheGlobeOrWithoutCoordinatesIsCounted) {
  TempDir dir;
  std::string more;
  int id = 100;
  // A coordinate of 0 is no place of the states: it is what the reader makes of an exponent it
  // cannot hold (lat='1e308', which the sanitizers stop inside the reader, so not given here).
  for (const std::string where :
       {"lat='95' lon='-106'", "lat='35' lon='-200'", "lat='90.0000001' lon='-106'", "lon='-106'",
        "lat='0' lon='-106'", "lat='35' lon='0.0'"}) {
    ++id;
    more += "<node id='" + std::to_string(id) + "' " + where + ">" +
            museumTags("Nowhere " + std::to_string(id)) + "</node>\n";
  }
  writeText(dir / "nowhere.osm", osmWithFiller(more));
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {dir / "nowhere.osm"};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  EXPECT_EQ(summary.written(), 10);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kBadCoordinates) +
                summary.leftOut(data::LeftOut::kNoCoordinates),
            6);
  EXPECT_EQ(summary.leftOut(), 6);
  EXPECT_THAT(err.str(), HasSubstr(", written 10, joined 0, left out 6\n"));
  expectEveryPlaceCounted(summary);
}

TEST(OsmImport, NegativeIdsOfAnEditorsFilesNeverMatchAcrossFiles) {
  TempDir dir;
  std::vector<std::filesystem::path> inputs;
  for (const std::string file : {"a", "b"}) {
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
    for (int n = 1; n <= 10; ++n) {
      xml += "<node id='-" + std::to_string(n) + "' lat='35.1' lon='-106.6'>" +
             museumTags("Museum " + file + std::to_string(n)) + "</node>\n";
    }
    inputs.push_back(dir / ("josm-" + file + ".osm"));
    writeText(inputs.back(), xml + "</osm>\n");
  }
  std::ostringstream err;
  data::ImportSummary summary;
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  EXPECT_EQ(summary.written(), 20);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kRepeated), 0);
  expectEveryPlaceCounted(summary);
}

TEST(OsmImport, AFifoADeviceOrAFolderIsRefusedBeforeItIsOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "extract.osm").c_str(), 0600), 0);
  // Held open for writing too, so that a reader that opened it anyway would not wait forever.
  const int fifo = ::open((dir / "extract.osm").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  std::filesystem::create_directory(dir / "folder.osm");
  std::filesystem::create_symlink("/dev/null", dir / "null.osm");
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {dir / "extract.osm", "a FIFO"},
      {dir / "null.osm", "a device"},
      {dir / "folder.osm", "a folder"}};
  for (const auto& [input, kind] : cases) {
    std::ostringstream err;
    // The fixture first: the refusal comes before it is read.
    const std::vector<std::filesystem::path> inputs = {kFixture, input};
    EXPECT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 1) << input;
    EXPECT_EQ(err.str(), "roamr-data: " + input.string() + ": is " + kind +
                             "; an OpenStreetMap file is read more than once, so only a regular "
                             "file; save it to a file first\n");
  }
  ::close(fifo);
  EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
}

TEST(OsmImport, ATagValueTooLongForTheReaderIsCutAndTheImportGoesOn) {
  TempDir dir;
  std::string accents;
  for (int i = 0; i < 1500; ++i) accents += "\xC3\xA9";  // 3,000 bytes of é
  const std::string more = "<node id='500' lat='35.2' lon='-106.5'>" + museumTags("Long Museum") +
                           "<tag k='description' v='" + accents + "'/></node>\n";
  writeText(dir / "long.osm", osmWithFiller(more));
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {dir / "long.osm"};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  EXPECT_EQ(summary.written(), 11);
  EXPECT_EQ(summary.changed(data::Change::kTagValueCut), 1);
  EXPECT_THAT(err.str(), HasSubstr("  changed 1 tag values over 1024 bytes cut\n"));
  std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  ASSERT_TRUE(listings.contains("LONG MUSEUM"));
  // One word, too long for two lines: it starts after the blank line after them.
  EXPECT_THAT(listings["LONG MUSEUM"]["desc3"], HasSubstr("\xC3\xA9\xC3\xA9"));
  // The cut copy is gone with the import.
  EXPECT_EQ(filesIn(dir.path()).size(), 3u);
}

TEST(OsmImport, ATruncatedOrDamagedCompressedFileIsSaidToBeSo) {
  TempDir dir;
  for (const std::string format : {"osm.gz", "osm.bz2"}) {
    const std::filesystem::path whole = dir / ("whole." + format);
    if (!convertFixture(whole)) GTEST_SKIP() << "osmium-tool is not installed";
    const std::string bytes = readText(whole);
    std::string damaged = bytes;
    damaged.replace(40, 7, "garbage");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated." + format, bytes.substr(0, bytes.size() / 2)}, {"damaged." + format, damaged}};
    for (const auto& [name, content] : cases) {
      writeText(dir / name, content);
      std::ostringstream err;
      const std::vector<std::filesystem::path> inputs = {dir / name};
      EXPECT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 1) << name;
      EXPECT_THAT(err.str(), HasSubstr("roamr-data: " + (dir / name).string() +
                                       ": cannot read: the file is truncated or damaged ("))
          << name;
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
