#include "roamr-data/commands/find_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "platform/system/runtime_error.h"
#include "query/great_circle.h"
#include "query/query_run.h"
#include "roamr-data/commands/command_help.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/command_table.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/commands/find_output.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// Twelve listings: museums and a zoo round Los Angeles (34.05, -118.24), one museum 5 miles
// north, one in San Francisco, and Texas zoos.
const std::string kRows =
    "MUSEUM,,,DOWNTOWN MUSEUM,1 Main St,Los "
    "Angeles,CA,90012,213,555-0100,,,,,,,,,,,,,34.06,-118.24\n"
    "ZOO,,,LOS ANGELES ZOO,5333 Zoo Dr,Los "
    "Angeles,CA,90027,323,555-0101,,,,,,,,,,,,,34.14,-118.28\n"
    "ART,MUSEUM,,NORTH ART MUSEUM,2 Hill St,Los "
    "Angeles,CA,90012,213,555-0102,,,,,,,,,,,,,34.1224,-118.24\n"
    "MUSEUM,,,BAY MUSEUM,3 Pier,San Francisco,CA,94111,415,555-0103,,,,,,,,,,,,,37.77,-122.42\n"
    "ZOO,,,DALLAS ZOO,650 Fwy,Dallas,TX,75203,469,555-0104,,,,,,,,,,,,,32.74,-96.81\n"
    "ZOO,,,HOUSTON ZOO,6200 Hermann,Houston,TX,77030,713,555-0105,,,,,,,,,,,,,29.71,-95.39\n"
    "PARK,,,CITY PARK,4 Park Rd,Los Angeles,CA,90012,213,555-0106,,,,,,,,,,,,,34.05,-118.25\n"
    "AQUARIUM,,,AQUARIUM OF THE PACIFIC,100 Aquarium Way,Long "
    "Beach,CA,90802,562,555-0107,,,,,,,,,,,,,33.76,-118.19\n"
    "CAVE,,,BIG CAVE,1 Cave Rd,Carlsbad,NM,88220,575,555-0108,,,,,,,,,,,,,32.17,-104.44\n"
    "HISTORY,,,OLD FORT,1 Fort Rd,Austin,TX,78701,512,555-0109,,,,,,,,,,,,,30.27,-97.74\n"
    "SCIENCE,,,SCIENCE CENTER,700 Expo,Los "
    "Angeles,CA,90037,323,555-0110,,,,,,,,,,,,,34.01,-118.28\n"
    "MUSEUM,,,CAF\xC3\x89 MUSEUM,9 Rue,Los "
    "Angeles,CA,90012,213,555-0111,,,,,,,,,,,,,34.05,-118.24\n";

// The two streams are kept apart because a fault must leave out empty and put its message in err.
struct FindRun {
  int status;
  std::string out;
  std::string err;
};

class FindCommand : public ::testing::Test {
 protected:
  // The assertions are fatal because the tests of this fixture start from the file made here: if
  // the build or the index fails, gtest does not run the test body. Indexing comes after the
  // build, since the sidecar describes the finished data file.
  void SetUp() override {
    writeText(dir_ / "in.csv", kCsvHeader + kRows);
    ASSERT_EQ(buildFrom(dir_ / "in.csv", data()).status, 0);
    std::ostringstream err;
    ASSERT_EQ(data::indexCommand(data(), err), 0);
  }
  std::filesystem::path data() const { return dir_ / "ROAMR.RL"; }

  // roamr-data with `words`, on the fixture unless the words name a data file.
  FindRun run(std::vector<std::string> words, bool withData = true) const {
    // The list is a copy, so a case's own words keep their last word, which
    // SelectsAsAskedAndExitsAsGrep looks at after the run. Pass withData as false when the words
    // name a data file themselves, since a second one is a fault.
    if (withData) words.push_back("--data=" + data().string());
    words.insert(words.begin(), "find");
    std::ostringstream out;
    std::ostringstream err;
    const int status = data::runDataTool(words, out, err);
    return {status, out.str(), err.str()};
  }

  TempDir dir_;
};

TEST_F(FindCommand, SelectsAsAskedAndExitsAsGrep) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string out;  // with --count: the count; otherwise a text the output holds
    std::string err;  // a text the message holds
  };
  const std::vector<Case> cases = {
      // An entry in any case, or a unique start of one; the range round a city.
      {{"--in=ca-los a", "--range=10", "--subject=museum", "--count"}, 0, "3\n", ""},
      {{"--in=CA-LOS ANGELES", "--subject=MUSEUM", "--count"}, 0, "3\n", ""},
      {{"--in=CA CALIFORNIA (state)", "--subject=museum", "--count"}, 0, "4\n", ""},
      {{"--in=tx texas", "--subject=ZOO", "--subject=history", "--count"}, 0, "3\n", ""},
      // A state by its code or its name, in any case.
      {{"--in=CA", "--subject=museum", "--count"}, 0, "4\n", ""},
      {{"--in=ca", "--subject=museum", "--count"}, 0, "4\n", ""},
      {{"--in=california", "--subject=museum", "--count"}, 0, "4\n", ""},
      {{"--in=Texas", "--subject=ZOO", "--count"}, 0, "2\n", ""},
      {{"--in=New Mexico", "--count"}, 0, "1\n", ""},
      {{"--in=nm", "--count"}, 0, "1\n", ""},
      {{"--in=District of Columbia", "--count"}, 1, "0\n", ""},
      {{"--in=new mex", "--count"}, 2, "", "is no geography entry"},
      {{"--in=CA-Los Angeles", "--range=100", "--count"}, 0, "7\n", ""},
      // The form's start: the whole country and every subject.
      {{"--count"}, 0, "12\n", ""},
      {{"--subject=MUSEUM", "--subject=all", "--count"}, 0, "12\n", ""},
      {{"--in=CA-Los Angeles", "--subject=CAVE", "--count"}, 1, "0\n", ""},
      {{"--name=  museum ", "--count"}, 0, "4\n", ""},
      {{"--name=caf\xC3\xA9", "--count"}, 0, "1\n", ""},
      {{"--name=NOWHERE"}, 1, "subject1,subject2", ""},
      {{"--near=34.05,-118.24", "--radius=6", "--count"}, 0, "5\n", ""},
      {{"--near=34.05,-118.24", "--radius=6", "--subject=MUSEUM", "--count"}, 0, "3\n", ""},
      // Faults: one line naming what was wrong (a fault of usage then shows the usage), and 2.
      {{"--in=ca-"}, 2, "", "could be any of 46 entries: \"CA-Anaheim\", \"CA-Avalon\""},
      {{"--in=ca-"}, 2, "", "... (36 more)"},
      {{"--in=CA-Los Angelos"}, 2, "", "is no geography entry; the nearest: \"CA-Los Angeles\""},
      {{"--in=CA-Los Angeles", "--range=20"}, 2, "", "--range=20 is none of 10, 50 or 100"},
      {{"--in=TX TEXAS (state)", "--range=10"}, 2, "", "--range is for a city"},
      {{"--subject=ZOO", "--subject=ART", "--subject=CAVE", "--subject=PARK"},
       2,
       "",
       "at most three --subject"},
      {{"--subject=DINOSAURS"}, 2, "", "--subject=DINOSAURS is no subject"},
      {{"--name=ZOO", "--in=CA-Los Angeles"}, 2, "", "--name searches names alone"},
      {{"--name=   "}, 2, "", "--name is empty"},
      {{"--name=" + std::string(41, 'A')}, 2, "", "the name entry takes 40"},
      {{"--near=34.05,-118.24"}, 2, "", "--near and --radius go together"},
      {{"--near=34.05", "--radius=5"}, 2, "", "is not LATITUDE,LONGITUDE"},
      {{"--near=34.05,-118.24", "--radius=5", "--in=CA-Los Angeles"}, 2, "", "no --in"},
      {{"--sort=distance"}, 2, "", "--sort=distance needs --near"},
      {{"--format=xls"}, 2, "", "--format=xls is none of csv"},
      {{"--bogus"}, 2, "", "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    const FindRun r = run(c.words);
    std::string trace;
    for (const std::string& word : c.words) trace += word + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      EXPECT_THAT(r.err, HasSubstr(c.err));
      EXPECT_TRUE(r.err.starts_with("roamr-data: ")) << r.err;
      const size_t told = r.err.find("\nusage: roamr-data find");
      EXPECT_EQ(std::count(r.err.begin(), r.err.begin() + std::min(told, r.err.size() - 1), '\n'),
                0)
          << r.err;
      EXPECT_EQ(r.out, "");
    } else if (c.words.back() == "--count") {
      EXPECT_EQ(r.out, c.out);
    } else {
      EXPECT_THAT(r.out, HasSubstr(c.out));
    }
  }
}

TEST_F(FindCommand, TellsWhatIsWrongWithTheDataFile) {
  // Nine whole blocks out of twelve: one listing short of the minimum of ten, with no part-filled
  // block that could be the cause instead.
  writeText(dir_ / "short.RL", readText(data()).substr(0, size_t{9} * kBlockSize));
  std::string damaged = readText(data());
  // Blocks count from 0 and listings from 1, so 2 * kBlockSize is the start of listing 3, and the
  // zero byte replaces the second character of its longitude text. A city search needs that text
  // and fails on it. The state search at the end counts 1, 2, 3, 4, 7, 8, 11 and 12, so the
  // damaged listing is still among its 8.
  damaged[2 * kBlockSize + field::kLongitudeText.offset + 1] = '\0';
  writeText(dir_ / "damaged.RL", damaged);
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  // A word without dashes names the data file just as --data does, and giving both is a fault even
  // when they are the same path.
  const std::vector<Case> cases = {
      {{"--data=" + (dir_ / "none.RL").string()}, "cannot read " + (dir_ / "none.RL").string()},
      {{"--data=" + dir_.path().string()}, " is not a file"},
      {{(dir_ / "short.RL").string()}, "short.RL holds 9 listings; fewer than 10"},
      {{"--in=CA-Los Angeles", (dir_ / "damaged.RL").string()},
       "damaged.RL: listing 3: Illegal function call (error 5)"},
      {{data().string(), "--data=" + data().string()}, "a data file named twice"},
  };
  for (const Case& c : cases) {
    // These words bring their own data file, so the fixture's must not be added as a second one.
    const FindRun r = run(c.words, false);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
  // The same damage outside a city search is never read: the state test needs no coordinates.
  EXPECT_EQ(
      run({"--in=CA CALIFORNIA (state)", "--count", (dir_ / "damaged.RL").string()}, false).out,
      "8\n");
}

TEST_F(FindCommand, OrdersByDistanceAndCarriesIt) {
  const FindRun r =
      run({"--near=34.05,-118.24", "--radius=6", "--sort=distance", "--format=jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Nearest first, the two at the point itself in listing order; each with its distance.
  std::istringstream lines(r.out);
  std::vector<std::pair<int, double>> got;
  for (std::string line; std::getline(lines, line);) {
    // 10 and 17 are the lengths of the two keys with their quotes and colon, so each parse starts
    // at the number itself and stops at the first character that cannot belong to it.
    const int listing = std::stoi(line.substr(line.find("\"listing\":") + 10));
    const double miles = std::stod(line.substr(line.find("\"distance_miles\":") + 17));
    got.emplace_back(listing, miles);
  }
  // Listing 12 lies on the point. Listing 7 is 0.01 degree west, about 0.57 mile, and listing 1 is
  // 0.01 degree north, about 0.69, because a degree of longitude is shorter than one of latitude
  // here. Listing 11 follows at about 3.6 miles and 3 at 5.
  const std::vector<int> order = {12, 7, 1, 11, 3};
  // Fatal, because the checks below index got by position.
  ASSERT_EQ(got.size(), order.size()) << r.out;
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(got[i].first, order[i]) << i;
  EXPECT_NEAR(got[0].second, 0, 0.01);
  // Listing 3 is 0.0724 degree due north, and at about 69.1 miles a degree that is 5.0 miles. The
  // plain number in the next check does not depend on greatCircleMiles, so an error in that
  // function would still show.
  EXPECT_NEAR(got[4].second, greatCircleMiles(34.05, -118.24, 34.1224, -118.24), 0.01);
  EXPECT_NEAR(got[4].second, 5.0, 0.01);
  // Without --sort, listing order.
  const FindRun unsorted = run({"--near=34.05,-118.24", "--radius=6", "--format=jsonl"});
  // The comma after the number keeps the search for listing 1 from stopping at 11 or 12.
  EXPECT_LT(unsorted.out.find("\"listing\":1,"), unsorted.out.find("\"listing\":12,"));
}

TEST_F(FindCommand, WritesTheOutputFileWholeOrNotAtAll) {
  const std::filesystem::path target = dir_ / "out.gpx";
  writeText(target, "old");
  FindRun r = run({"--in=TX TEXAS (state)", "--format=gpx", "-o", target.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // With -o the result goes to the file alone.
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(readText(target), HasSubstr("<name>HOUSTON ZOO</name>"));
  // A fault after the target was opened leaves it as it was, and no temporary file beside it.
  writeText(target, "old");
  r = run({"--in=TX TEXAS (state)", "-o", target.string(), (dir_ / "none.RL").string()}, false);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(readText(target), "old");
  // The whole directory is compared, so a leftover of any name fails the test. Directory order is
  // not fixed, hence the sort, which goes by byte and puts upper case first.
  std::vector<std::string> files = filesIn(dir_.path());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ROAMR.RL", "ROAMR.RLX", "in.csv", "out.gpx"}));
}

// The format follows -o's ending unless --format names one; the two may not disagree; -o - is
// standard output.
TEST_F(FindCommand, TakesTheFormatFromTheOutputsEnding) {
  struct Case {
    std::vector<std::string> words;  // after --in=TX TEXAS (state)
    std::string file;                // written, empty for standard output
    std::string starts;              // how the output starts; empty for a fault
  };
  const std::string json = "{\"type\":\"FeatureCollection\"";
  const std::string xml = "<?xml";
  const Case cases[] = {
      {{"-o", "zoos.geojson"}, "zoos.geojson", json},
      {{"-o", "ZOOS.JSON"}, "ZOOS.JSON", json},
      {{"-o", "zoos.jsonl"}, "zoos.jsonl", "{\"listing\":"},
      {{"-o", "zoos.gpx"}, "zoos.gpx", xml},
      {{"-o", "zoos.kml", "--format=KML"}, "zoos.kml", xml},
      {{"-o", "zoos.txt"}, "zoos.txt", "subject1,"},
      {{"-o", "zoos.txt", "--format=GeoJSON"}, "zoos.txt", json},
      {{"-o", "-", "--format=gpx"}, "", xml},
      {{"--format=jsonl", "--output=-"}, "", "{\"listing\":"},
      {{"-o", "clash.geojson", "--format=csv"}, "clash.geojson", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    std::vector<std::string> words = {"--in=TX TEXAS (state)"};
    for (const std::string& word : c.words) {
      words.push_back(word == c.file ? (dir_ / word).string() : word);
    }
    const FindRun r = run(words);
    if (c.starts.empty()) {
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.err, HasSubstr("whose ending is geojson's: name one format"));
      EXPECT_FALSE(std::filesystem::exists(dir_ / c.file));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = c.file.empty() ? r.out : readText(dir_ / c.file);
    EXPECT_TRUE(written.starts_with(c.starts)) << written.substr(0, 80);
    if (!c.file.empty()) {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
}

// With a point the hits within its radius are listed in listing order, their count known before
// the first is written; without one nothing is listed, and a count is the selection's.
TEST_F(FindCommand, ListsTheHitsOfAPointAndCountsWithoutAList) {
  const RandomFile file = data::openDataFile(data());
  data::FindAsked asked;
  asked.near = "34.05,-118.24";
  asked.radius = "6";
  data::FindCriteria criteria = data::findCriteriaFor(asked);
  ASSERT_EQ(criteria.problem, "");
  const QueryOutcome outcome = runQuery(criteria.criteria, file);
  std::ostringstream err;
  const data::FindHits found =
      data::findHits(file, outcome, criteria.near, data::FindOrder::kListing, err);
  ASSERT_TRUE(found.listed);
  std::vector<int32_t> numbers;
  for (const data::FindHit& hit : found.hits) numbers.push_back(hit.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 3, 7, 11, 12}));
  EXPECT_EQ(found.count, 5U);
  EXPECT_EQ(data::countHits(file, outcome, criteria.near), 5U);
  // Without the point: the box's marks, unlisted.
  const data::FindHits unlisted =
      data::findHits(file, outcome, std::nullopt, data::FindOrder::kListing, err);
  EXPECT_FALSE(unlisted.listed);
  EXPECT_TRUE(unlisted.hits.empty());
  EXPECT_EQ(unlisted.count, static_cast<size_t>(outcome.selection.MatchCount));
  EXPECT_EQ(data::countHits(file, outcome, std::nullopt), unlisted.count);
}

// A listing that can no longer be read when its turn to be written comes (the file cut short
// after the search) ends the writing with the run-time error, after the rows before it.
TEST_F(FindCommand, AListingThatCannotBeReadWhenWrittenEndsTheWriting) {
  const RandomFile file = data::openDataFile(data());
  data::FindAsked asked;
  asked.in = "CA CALIFORNIA (state)";
  data::FindCriteria criteria = data::findCriteriaFor(asked);
  ASSERT_EQ(criteria.problem, "");
  const QueryOutcome outcome = runQuery(criteria.criteria, file);
  std::ostringstream err;
  data::FindHits found =
      data::findHits(file, outcome, std::nullopt, data::FindOrder::kListing, err);
  ASSERT_EQ(found.count, 8U);
  std::filesystem::resize_file(data(), size_t{3} * kBlockSize);
  std::ostringstream out;
  try {
    data::writeHits(file, outcome.selection, found, std::nullopt, data::csvExportFormat(), "", out,
                    err, [] {});
    ADD_FAILURE() << "wrote listings the file no longer holds";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), err::kBadRecordNumber);
  }
  // The header and listings 1 to 3.
  const std::string rows = out.str();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4) << rows;
}

// What find writes as CSV builds into a data file that holds just the selected listings.
TEST_F(FindCommand, ItsCsvBuildsTheSelection) {
  const std::filesystem::path csv = dir_ / "museums.csv";
  ASSERT_EQ(run({"--subject=MUSEUM", "--subject=ZOO", "-o", csv.string()}).status, 0);
  // With ten more listings, which make a file the program takes.
  const std::string found = readText(csv);
  // The selection has seven listings, museums 1, 3, 4 and 12 and zoos 2, 5 and 6, which is below
  // the ten a data file needs. The fillers go after them, so the header stays on top.
  writeText(csv, found + fillerRows());
  const std::filesystem::path built = dir_ / "MUSEUMS.RL";
  ASSERT_EQ(buildFrom(csv, built).status, 0);
  std::ostringstream dumped;
  std::ostringstream err;
  ASSERT_EQ(data::dumpCommand(built, dumped, err), 0) << err.str();
  const std::string rows = dumped.str();
  // The dump must repeat the CSV byte for byte, which covers the header, the column order and the
  // empty columns too.
  EXPECT_EQ(rows, found + fillerRows());
  // One header line, four museums, three zoos and the fillers.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 4 + 3 + kFillerCount);
}

TEST_F(FindCommand, ReadsTheSidecarAndTellsWhenItIsStale) {
  // A change of time makes it stale, and find says so and reads on.
  std::filesystem::last_write_time(
      data(), std::filesystem::last_write_time(data()) + std::chrono::seconds(5));
  // Only the time has changed, not the listings, so the count stays 3 while the notice goes to
  // err.
  FindRun r = run({"--subject=ZOO", "--count"});
  EXPECT_EQ(r.out, "3\n");
  EXPECT_THAT(r.err, HasSubstr("was not used; renew it with: roamr-data index"));
  std::ostringstream err;
  ASSERT_EQ(data::indexCommand(data(), err), 0);
  r = run({"--subject=ZOO", "--count"});
  EXPECT_EQ(r.out, "3\n");
  // An empty err shows that the renewed sidecar was accepted without a notice.
  EXPECT_EQ(r.err, "");
}

TEST(FindCommandWords, ListsTheEntriesAndHasHelp) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(data::runDataTool(std::vector<std::string>{"find", "--list-entries"}, out, err), 0);
  const std::string entries = out.str();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 343);
  EXPECT_TRUE(entries.starts_with("all of U.S.A.\nAK ALASKA (state)\nAK-Anchorage\n")) << entries;
  std::ostringstream help;
  EXPECT_EQ(data::runDataTool(std::vector<std::string>{"find", "--help"}, help, err), 0);
  EXPECT_EQ(help.str(), data::commandHelp(*data::commandNamed("find")));
}

}  // namespace
}  // namespace wayfarlex::testing
