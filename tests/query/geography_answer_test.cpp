// A city's or a circle's answer from the sidecar's map cells must be the scan's: the same
// listings selected, and the same listing where reading its coordinates fails; a damaged block
// gives no answer, and the columns are read instead.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "fixtures/listing_fixture.h"
#include "fixtures/section_outputs.h"
#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "listing/map_cells_builder.h"
#include "query/geography_match.h"

namespace wayfarlex::testing {
namespace {

// Listings round Los Angeles, across the edges of its cells and of the boxes below, a few far
// off the map; `failing` (MUSEUM) and `failingOther` (ART) get a latitude that cannot be read.
std::vector<FixtureListing> fixtureListings(const std::vector<int>& failing,
                                            const std::vector<int>& failingOther) {
  std::mt19937 random(11);
  const std::vector<std::string> subjects = {"MUSEUM", "ZOO", "ART", "museum", "not used"};
  std::vector<FixtureListing> listings;
  for (int n = 1; n <= 6000; ++n) {
    std::uniform_real_distribution<double> lat(30.0, 38.0);
    std::uniform_real_distribution<double> lon(114.0, 123.0);
    listings.push_back(listingWrittenAt(random, lat(random), lon(random), subjects[random() % 5]));
    listings.back().subject2 = subjects[random() % subjects.size()];
  }
  // On the near boxes' edges and a hair either side of them; on cells' corners; off the map.
  const std::vector<std::pair<std::string, std::string>> placed = {
      {"34", "118.2"},    {"34.25", "118.2"},    {"34.1", "118.125"},   {"34.1", "118.5"},
      {"34.03", "118.3"}, {"34.03001", "118.3"}, {"34.02999", "118.3"}, {"34.1", "118.17"},
      {"34.1", "118.4"},  {"34.125", "118.25"},  {"999.5", "118.2"},    {"34.1", "-500"},
      {"-95", "118.2"},   {"34.1", "9999"}};
  for (size_t k = 0; k < placed.size(); ++k) {
    listings[100 + 37 * k] = listingAt(placed[k].first, placed[k].second, "MUSEUM");
  }
  for (const int n : failing) {
    listings[static_cast<size_t>(n - 1)].latitude = "34.1";
    listings[static_cast<size_t>(n - 1)].subject1 = "MUSEUM";
  }
  for (const int n : failingOther) {
    listings[static_cast<size_t>(n - 1)].subject1 = "ART";
    listings[static_cast<size_t>(n - 1)].subject2 = "ART";
  }
  return listings;
}

// The data file, its sidecar, and the map cells built from the sidecar's entries beside it.
class Fixture {
 public:
  explicit Fixture(const std::vector<int>& failing, const std::vector<int>& failingOther = {}) {
    writeDataFile(dir_ / "ROAMR.RL", fixtureListings(failing, failingOther));
    std::fstream file(dir_ / "ROAMR.RL", std::ios::in | std::ios::out | std::ios::binary);
    for (const std::vector<int>& numbers : {failing, failingOther}) {
      for (const int n : numbers) {
        file.seekp((n - 1) * kBlockSize + field::kLatitudeText.offset + 1);
        file.put('\0');
      }
    }
    file.close();
    data_.emplace(RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize));
    const std::optional<std::vector<uint8_t>> sidecar = listingIndexBytes(dir_ / "ROAMR.RL");
    std::ofstream(sidecarPathFor(dir_ / "ROAMR.RL"), std::ios::binary)
        .write(reinterpret_cast<const char*>(sidecar->data()),
               static_cast<std::streamsize>(sidecar->size()));
    writeCells();
  }

  void writeCells() {
    ListingScanner scanner(*data_);
    MapCellsBuilder builder(dir_.path());
    const std::array<uint8_t, kIndexNameBytes> name{};
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) {
      builder.add(n, indexEntryFor(scanner.listing(n)), name);
    }
    SectionFile out(dir_ / "cells");
    builder.finish(out);
  }
  void damage(const std::string& file, uint64_t at) const {
    std::fstream io(dir_ / file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(static_cast<std::streamoff>(at));
    const int byte = io.get();
    io.seekp(static_cast<std::streamoff>(at));
    io.put(static_cast<char>(byte ^ 0x40));
  }
  uint64_t cellsLength() const { return std::filesystem::file_size(dir_ / "cells"); }

  // The scan's answer: the listing test on every listing in order, to the first error.
  IndexedAnswer scan(GeographyMatch test) const {
    IndexedAnswer answer;
    ListingScanner scanner(*data_);
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) {
      try {
        if (test(scanner.listing(n))) answer.selected.push_back(n);
      } catch (const RuntimeError&) {
        answer.failAt = n;
        break;
      }
    }
    return answer;
  }

  std::optional<IndexedAnswer> fromCells(const GeographyMatch& test) const {
    const std::optional<ListingIndex> index = ListingIndex::open(*data_, 6000);
    EXPECT_TRUE(index.has_value());
    const RandomFile cellsFile = RandomFile::open(dir_.path(), "cells", 1);
    const std::optional<MapCells> cells =
        MapCells::open(cellsFile, {0, cellsFile.lengthBytes()}, 6000);
    if (!cells || !index) return std::nullopt;
    return test.answerFromCells(*cells, *index);
  }

 private:
  TempDir dir_;
  std::optional<RandomFile> data_;
};

Criteria cityCriteria(Range range, const std::string& subject) {
  Criteria criteria;
  criteria.GeoChoice = "CA-Los Angeles";
  criteria.CenterLat = 34.05F;
  criteria.CenterLon = 118.24F;
  criteria.RangeCode = range;
  criteria.Subject1 = subject;
  criteria.Subject2 = "not used";
  criteria.Subject3 = "not used";
  return prepareGeographyCriteria(criteria);
}

Criteria nearCriteria(SearchBox box, const std::string& subject = "all subjects") {
  Criteria criteria = cityCriteria(Range::kNone, subject);
  criteria.NearBox = box;
  return prepareGeographyCriteria(criteria);
}

struct Case {
  std::string name;
  Criteria criteria;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      {"10 miles MUSEUM", cityCriteria(Range::kLow, "MUSEUM")},
      {"50 miles ZOO", cityCriteria(Range::kMedium, "ZOO")},
      {"100 miles all", cityCriteria(Range::kHigh, "all subjects")},
      {"100 miles not used", cityCriteria(Range::kHigh, "not used")},
      // Edges on the cells' edges, with listings on them; edges a hair from listings.
      {"cell edges", nearCriteria({34.0F, 34.25F, 118.125F, 118.5F}, "MUSEUM")},
      {"near edges", nearCriteria({34.03F, 34.2F, 118.16999F, 118.40001F}, "MUSEUM")},
      {"across rows", nearCriteria({33.0F, 35.0F, 118.0F, 118.01F})},
      {"off the map", nearCriteria({500, 1000, 100, 200})},
      {"no inside", nearCriteria({34.1F, 34.1F, 118, 119})},
  };
  return kCases;
}

TEST(GeographyAnswer, IsTheScansForEveryBoxWithBadCoordinatesAnywhere) {
  // Bad coordinates nowhere, before every selected listing, amid them, after the last; one whose
  // subject passes no test here is no error.
  for (const std::vector<int>& failing : {std::vector<int>{}, std::vector<int>{2},
                                          std::vector<int>{3100, 3200}, std::vector<int>{5999}}) {
    const Fixture fixture(failing, {50});
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.name +
                   (failing.empty() ? "" : ", failing from " + std::to_string(failing[0])));
      const GeographyMatch test(c.criteria);
      const IndexedAnswer expected = fixture.scan(test);
      const std::optional<IndexedAnswer> answer = fixture.fromCells(test);
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->selected, expected.selected);
      EXPECT_EQ(answer->failAt, expected.failAt);
      if (c.name == "cell edges" && failing.empty()) {
        EXPECT_FALSE(expected.selected.empty());
        EXPECT_FALSE(expected.failAt.has_value()) << *expected.failAt;
      }
    }
  }
}

TEST(GeographyAnswer, NoneForAStateTheCountryOrAnyDamagedBlock) {
  const Fixture fixture({});
  Criteria state = cityCriteria(Range::kNone, "MUSEUM");
  state.GeoChoice = "CA CALIFORNIA (state)";
  state = prepareGeographyCriteria(state);
  EXPECT_FALSE(fixture.fromCells(GeographyMatch(state)).has_value());
  // A box over the whole file: the column is read.
  EXPECT_FALSE(fixture.fromCells(GeographyMatch(nearCriteria({-90, 90, -180, 360}))).has_value());

  const GeographyMatch test(cases()[0].criteria);
  ASSERT_TRUE(fixture.fromCells(test).has_value());
  // A byte of the first block of cells (the southern rows, which the box does not touch, are
  // the first); of the last odd block; of the trailer.
  for (const uint64_t at : {uint64_t{0}, fixture.cellsLength() - 200, fixture.cellsLength() - 1}) {
    SCOPED_TRACE(at);
    const Fixture damaged({});
    damaged.damage("cells", at);
    // Damage the box does not read changes nothing; any it reads gives no answer.
    const std::optional<IndexedAnswer> answer = damaged.fromCells(test);
    if (answer) {
      EXPECT_EQ(answer->selected, damaged.scan(test).selected);
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
