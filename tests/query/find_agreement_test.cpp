// roamr-data find must select what the program's own searches select: the same listings, and
// the same run-time error at the same listing, on random and damaged files, with and without a
// sidecar; and the same counts for every city of the bundled data.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "app/app.h"
#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "listing/geography_table.h"
#include "listing/listing_index.h"
#include "listing/subject_vocabulary.h"
#include "program/form_catalog.h"
#include "query/query_run.h"
#include "roamr-data/commands/command_line.h"
#include "testing/headless_backend.h"
#include "testing/test_printer.h"

namespace wayfarlex::testing {
namespace {

// How a search ended, as the fatal error screen or its absence tells it.
struct Ending {
  MatchMarks marks;
  int32_t matchCount = 0;
  int32_t recNum = 0;
  int errorNumber = -1;  // -1: no fatal error screen; 0 the "no data file" one

  bool operator==(const Ending&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
  return out << "count " << e.matchCount << ", RecNum " << e.recNum << ", error " << e.errorNumber;
}

Ending endingOf(const QueryOutcome& outcome) {
  Ending ending{outcome.selection.MatchList, outcome.selection.MatchCount, outcome.RecNum, -1};
  if (outcome.end == QueryEnd::kFailed) ending.errorNumber = outcome.errorNumber;
  if (outcome.end == QueryEnd::kNoDataFile) ending.errorNumber = 0;
  return ending;
}

Ending endingOf(SearchRun& run) {
  const SharedState& st = run.s.state();
  Ending ending{st.MatchList, st.MatchCount, st.RecNum, -1};
  const std::string line = run.s.text(2, 11, 50);
  if (line.starts_with("FATAL ERROR"))
    std::sscanf(line.c_str(), "FATAL ERROR # %d", &ending.errorNumber);
  return ending;
}

// Listings round a few of the table's cities, with subjects of every kind, states right and
// wrong, names that hold each other, blanks before a coordinate, and some damaged coordinates
// (a byte below the offset: error 5 for a city search that reaches them).
std::vector<FixtureListing> randomListings(std::mt19937& random, int count) {
  const auto& table = geographyTable();
  const std::vector<std::string> subjects = {"MUSEUM",   "ZOO", "ART",          "museum",
                                             "not used", "",    "all subjects", "CAVE"};
  const std::vector<std::string> states = {"CA", "TX", "NY", "xx", "C"};
  const std::vector<std::string> names = {"ZOO OF THE NORTH",
                                          "NORTH AMERICAN MUSEUM",
                                          "A",
                                          "AMERICANA",
                                          "",
                                          std::string(40, 'Z'),
                                          "zoo"};
  std::vector<FixtureListing> listings;
  for (int n = 0; n < count; ++n) {
    const GeographyRow& row = table[random() % table.size()];
    std::normal_distribution<double> offset(0, 0.5);
    const double lat = row.latitude + offset(random);
    const double lon = row.longitude + offset(random);
    FixtureListing listing =
        listingWrittenAt(random, lat, lon, subjects[random() % subjects.size()]);
    listing.subject2 = subjects[random() % subjects.size()];
    listing.subject3 = subjects[random() % subjects.size()];
    listing.state = states[random() % states.size()];
    listing.name = names[random() % names.size()];
    listings.push_back(listing);
  }
  return listings;
}

struct RandomSearch {
  bool byName = false;
  std::string name;
  testing::Criteria geography;
};

RandomSearch randomSearch(std::mt19937& random) {
  const std::vector<std::string> texts = {
      "ZOO", "A", "NORTH AMERICAN MUSEUM", "ZZ", "QQ", std::string(41, 'Z'), "AMERICA", "M"};
  RandomSearch search;
  if (random() % 4 == 0) {
    search.byName = true;
    search.name = texts[random() % texts.size()];
    return search;
  }
  const auto& table = geographyTable();
  // Cities more often than their share: only they decode the coordinates.
  const GeographyRow& row =
      random() % 3 == 0 ? table[random() % table.size()] : table[random() % 2 == 0 ? 0 : 5];
  const Range ranges[] = {Range::kLow, Range::kMedium, Range::kHigh};
  std::vector<std::string> choices(kSubjectNames.begin(), kSubjectNames.end());
  choices.insert(choices.end(), {"all subjects", "not used", "not used"});
  search.geography = {std::string(row.text),
                      row.latitude,
                      row.longitude,
                      ranges[random() % 3],
                      "",
                      choices[random() % choices.size()],
                      choices[random() % choices.size()],
                      choices[random() % choices.size()]};
  return search;
}

Ending runFind(const std::filesystem::path& dir, const RandomSearch& search) {
  const RandomFile file = RandomFile::open(dir, "ROAMR.RL", kBlockSize);
  wayfarlex::Criteria criteria;
  if (search.byName) {
    criteria.SearchType = SearchKind::kName;
    criteria.SearchName = search.name;
  } else {
    search.geography.storeIn(criteria);
  }
  return endingOf(runQuery(criteria, file));
}

TEST(FindAgreement, SelectsAndFailsAsTheProgramsSearches) {
  std::mt19937 random(20240611);
  std::array<int, 3> endings{};
  int selecting = 0;
  for (int round = 0; round < 24; ++round) {
    // Short files too, down to none at all, for the "no data file" ending.
    const int count =
        round % 6 == 0 ? static_cast<int>(random() % 12) : 100 + static_cast<int>(random() % 5000);
    const std::vector<FixtureListing> listings = randomListings(random, count);
    std::vector<std::streamoff> damaged;
    if (count > 0 && random() % 2 == 0) {
      for (int k = 0; k < 3; ++k) {
        damaged.push_back(static_cast<std::streamoff>(random() % count) * kBlockSize +
                          field::kLongitudeText.offset + 1);
      }
    }
    const bool sidecar = random() % 2 == 0;
    for (int k = 0; k < 4; ++k) {
      const RandomSearch search = randomSearch(random);
      SCOPED_TRACE("round " + std::to_string(round) + ", " +
                   (search.byName
                        ? "name " + search.name
                        : search.geography.geoChoice + " " + search.geography.subject1 + "/" +
                              search.geography.subject2 + "/" + search.geography.subject3));
      // A program for each search: one that ends on its fatal error screen runs no other.
      SearchRun run(listings);
      const std::filesystem::path data = run.dir() / "ROAMR.RL";
      {
        std::fstream file(data, std::ios::in | std::ios::out | std::ios::binary);
        for (const std::streamoff at : damaged) {
          file.seekp(at);
          file.put('\0');
        }
      }
      if (sidecar && count > 0) {
        const std::optional<std::vector<uint8_t>> bytes = listingIndexBytes(data);
        ASSERT_TRUE(bytes.has_value());
        std::ofstream out(run.dir() / "ROAMR.RLX", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
      }
      if (search.byName) {
        run.startName(search.name);
      } else {
        run.start(search.geography);
      }
      const Ending expected = endingOf(run);
      EXPECT_EQ(runFind(run.dir().path(), search), expected);
      ++endings[expected.errorNumber < 0 ? 0 : expected.errorNumber == 0 ? 1 : 2];
      selecting += expected.matchCount > 0 ? 1 : 0;
    }
  }
  // The cases reach every ending: complete, no data file, a run-time error; and select.
  EXPECT_GT(endings[0], 0);
  EXPECT_GT(endings[1], 0);
  EXPECT_GT(endings[2], 0);
  EXPECT_GT(selecting, 10);
}

// Every city at every range on the bundled listings, the program's search against the count
// find prints.
TEST(FindAgreement, CountsEveryCityOfTheBundledDataAsTheProgram) {
  HeadlessBackend backend;
  SilentSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  const std::filesystem::path bundled = WAYFARLEX_BUNDLED_DATA;
  app.files.setDirectory(bundled.parent_path());
  const struct {
    Range range;
    const char* miles;
  } ranges[] = {{Range::kLow, "10"}, {Range::kMedium, "50"}, {Range::kHigh, "100"}};
  int cities = 0;
  for (const GeographyRow& row : geographyTable()) {
    if (row.kind != GeographyKind::kCity) continue;
    ++cities;
    for (const auto& range : ranges) {
      SharedState& state = app.state;
      state.GeoChoice = row.text;
      state.CenterLat = row.latitude;
      state.CenterLon = row.longitude;
      state.RangeCode = range.range;
      state.Subject1 = "all subjects";
      state.Subject2 = state.Subject3 = "not used";
      app.runtime.screenHide();
      app.run(ModuleId::kSEARCHGE);
      std::ostringstream out;
      std::ostringstream err;
      const std::vector<std::string> args = {"find", "--data=" + bundled.string(),
                                             "--in=" + std::string(row.text),
                                             std::string("--range=") + range.miles, "--count"};
      const int status = data::runDataTool(args, out, err);
      ASSERT_EQ(out.str(), std::to_string(state.MatchCount) + "\n")
          << row.text << " " << range.miles;
      ASSERT_EQ(status, state.MatchCount > 0 ? 0 : 1) << err.str();
    }
  }
  EXPECT_EQ(cities, 290);
}

}  // namespace
}  // namespace wayfarlex::testing
