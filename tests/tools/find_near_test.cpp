// find --near decided from the sidecar's own coordinates: the same rows, distances, order and
// messages as the listings' own coordinates give, with the sidecar, without it and with a block
// of it damaged.

#include "roamr-data/commands/find_near.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

#include "data_tool_support.h"
#include "listing/listing_index.h"
#include "listing/sidecar_section.h"
#include "query/great_circle.h"
#include "query/query_run.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/commands/find_hits.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

constexpr double kLatitude = 34.05;
constexpr double kLongitude = -118.24;
const std::string kPoint = "--near=34.05,-118.24";

struct Place {
  std::string name;
  std::string latitude;
  std::string longitude;
};

// Listing n is kPlaces[n - 1]; the ten fillers in Oregon follow. Two pairs share a place (ties),
// STREET CODE's street gets a control code and STRAY LETTER's latitude a letter after it, each
// a problem told once.
const std::vector<Place> kPlaces = {
    {"NEAR ONE", "34.06", "-118.24"},          {"TIE WEST", "34.07", "-118.25"},
    {"EDGE NORTH", "34.1224", "-118.24"},      {"BAY", "37.77", "-122.42"},
    {"TIE EAST", "34.07", "-118.25"},          {"STREET CODE", "34.01", "-118.28"},
    {"LONG BEACH", "33.76", "-118.19"},        {"AT THE POINT", "34.05", "-118.24"},
    {"STRAY LETTER", "34.03", "-118.23"},      {"SOUTH WEST", "34.0", "-118.3"},
    {"ALSO AT THE POINT", "34.05", "-118.24"},
};
constexpr int32_t kEdgeNorth = 3;
constexpr int32_t kStreetCode = 6;
constexpr int32_t kStrayLetter = 9;
constexpr int32_t kSouthWest = 10;
constexpr int32_t kListings = 21;

// Listing n's coordinates as the program reads its text: STRAY LETTER's is no clean number and
// is read as the program reads one, in single precision.
std::pair<double, double> coordinatesRead(int32_t n) {
  if (n > static_cast<int32_t>(kPlaces.size())) return {44.05, -121.31};
  const Place& place = kPlaces[static_cast<size_t>(n - 1)];
  const double latitude = std::stod(place.latitude);
  return {n == kStrayLetter ? static_cast<float>(latitude) : latitude, std::stod(place.longitude)};
}

double milesOf(int32_t n) {
  const auto [latitude, longitude] = coordinatesRead(n);
  return greatCircleMiles(kLatitude, kLongitude, latitude, longitude);
}

// Listing n's distance from the sidecar's single-precision coordinates.
double floatMilesOf(int32_t n) {
  const auto [latitude, longitude] = coordinatesRead(n);
  return greatCircleMiles(kLatitude, kLongitude, static_cast<float>(latitude),
                          -static_cast<double>(static_cast<float>(-longitude)));
}

std::string shortest(double value) {
  std::array<char, 64> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return {text.data(), end};
}

// The listings within `radius` by their own coordinates, nearest first (ties in listing order)
// or in listing order.
std::vector<int32_t> expectedListings(const std::string& radius, bool byDistance) {
  std::vector<int32_t> listings;
  for (int32_t n = 1; n <= kListings; ++n) {
    if (milesOf(n) <= std::stod(radius)) listings.push_back(n);
  }
  if (byDistance) {
    std::stable_sort(listings.begin(), listings.end(),
                     [](int32_t a, int32_t b) { return milesOf(a) < milesOf(b); });
  }
  return listings;
}

std::vector<int32_t> listingsIn(const std::string& jsonl) {
  std::istringstream lines(jsonl);
  std::vector<int32_t> listings;
  for (std::string line; std::getline(lines, line);) {
    listings.push_back(std::stoi(line.substr(line.find("\"listing\":") + 10)));
  }
  return listings;
}

size_t linesWith(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct FindRun {
  int status;
  std::string out;
  std::string err;
};

class FindNear : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string rows = kCsvHeader;
    for (const Place& place : kPlaces) {
      rows += "MUSEUM,,," + place.name + ",1 Main St,Los Angeles,CA,90012,213,555-0100" +
              std::string(13, ',') + place.latitude + "," + place.longitude + "\n";
    }
    writeText(dir_ / "in.csv", rows + fillerRows());
    ASSERT_EQ(buildFrom(dir_ / "in.csv", data()).status, 0);
    std::string bytes = readText(data());
    const auto at = [](int32_t n, const FieldSlot& slot, size_t k) {
      return static_cast<size_t>(n - 1) * kBlockSize + static_cast<size_t>(slot.offset) + k;
    };
    bytes[at(kStreetCode, field::kStreetAddress, 0)] = static_cast<char>(1 + kScrambleOffset);
    const size_t typed = kPlaces[kStrayLetter - 1].latitude.size();
    bytes[at(kStrayLetter, field::kLatitudeText, typed)] = static_cast<char>('x' + kScrambleOffset);
    writeText(data(), bytes);
    std::ostringstream err;
    ASSERT_EQ(data::indexCommand(data(), err), 0) << err.str();
  }
  std::filesystem::path data() const { return dir_ / "ROAMR.RL"; }
  std::filesystem::path sidecar() const { return dir_ / "ROAMR.RLX"; }

  FindRun run(std::vector<std::string> words) const {
    words.insert(words.begin(), "find");
    words.push_back("--data=" + data().string());
    std::ostringstream out;
    std::ostringstream err;
    const int status = data::runDataTool(words, out, err);
    return {status, out.str(), err.str()};
  }

  // The sidecar with its map cells' bytes all 0xA5: the cells say nothing, and the entries decide.
  void damageMapCells() const {
    const RandomFile file = data::openDataFile(data());
    const std::optional<ListingIndex> index = ListingIndex::open(file, kListings);
    ASSERT_TRUE(index);
    const std::optional<SidecarSectionSpan> cells = index->section(SidecarSectionKind::kMapCells);
    ASSERT_TRUE(cells);
    std::string bytes = readText(sidecar());
    std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(cells->offset), cells->length, '\xA5');
    writeText(sidecar(), bytes);
  }

  // The sidecar with EDGE NORTH's entry moved to latitude 40, which its block's check refuses: a
  // find that trusted it would lose the listing.
  void damageEdgeNorthsBlock() const {
    const RandomFile file = data::openDataFile(data());
    std::array<uint8_t, kBlockSize> record{};
    file.readRecord(kEdgeNorth, record, kStoredBlank);
    const IndexEntry entry = indexEntryFor(record);
    std::string bytes = readText(sidecar());
    const std::string wanted(reinterpret_cast<const char*>(&entry), sizeof entry);
    const size_t at = bytes.find(wanted);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(wanted, at + 1), std::string::npos);
    IndexEntry moved = entry;
    moved.latitude = 40.0F;
    std::memcpy(bytes.data() + at, &moved, sizeof moved);
    writeText(sidecar(), bytes);
  }

  TempDir dir_;
};

TEST_F(FindNear, TheSidecarDecidesAsTheListingsOwnCoordinatesWould) {
  const double edge = milesOf(kEdgeNorth);
  ASSERT_NE(floatMilesOf(kEdgeNorth), edge);
  struct Case {
    std::string radius;
    bool byDistance;
    std::string why;
  };
  const std::vector<Case> cases = {
      {shortest(edge + 0.0005), false, "EDGE NORTH inside by less than the margin"},
      {shortest(edge - 0.0005), false, "EDGE NORTH outside by less than the margin"},
      {shortest(edge), false, "EDGE NORTH on the radius"},
      {shortest((edge + floatMilesOf(kEdgeNorth)) / 2), false,
       "between EDGE NORTH's distance by the sidecar and by its text"},
      {shortest((milesOf(kSouthWest) + floatMilesOf(kSouthWest)) / 2), true,
       "between SOUTH WEST's two distances, by distance"},
      {"6", true, "ties at one place in listing order"},
      {"0", true, "only the two at the point"},
      {"25", false, "STRAY LETTER by the coordinate the program reads"},
      {"3000", true, "every listing, Oregon's last"},
  };
  struct Sidecar {
    std::string state;
    std::function<void()> make;
  };
  const std::vector<Sidecar> sidecars = {
      {"matching", [] {}},
      {"damaged map cells", [this] { damageMapCells(); }},
      {"a damaged block as well", [this] { damageEdgeNorthsBlock(); }},
      {"none", [this] { std::filesystem::remove(sidecar()); }},
  };
  // What each case wrote with the first sidecar, to be written byte for byte with the others.
  std::vector<std::array<std::string, 2>> first(cases.size());
  for (size_t s = 0; s < sidecars.size(); ++s) {
    sidecars[s].make();
    for (size_t c = 0; c < cases.size(); ++c) {
      const Case& k = cases[c];
      SCOPED_TRACE(sidecars[s].state + ", radius " + k.radius + ": " + k.why);
      std::vector<std::string> words = {kPoint, "--radius=" + k.radius};
      if (k.byDistance) words.emplace_back("--sort=distance");
      const std::vector<int32_t> expected = expectedListings(k.radius, k.byDistance);
      const FindRun jsonl = [&] {
        std::vector<std::string> asked = words;
        asked.emplace_back("--format=jsonl");
        return run(asked);
      }();
      EXPECT_EQ(jsonl.status, expected.empty() ? 1 : 0) << jsonl.err;
      EXPECT_EQ(listingsIn(jsonl.out), expected);
      const FindRun csv = run(words);
      EXPECT_EQ(csv.status, jsonl.status);
      if (s == 0) {
        first[c] = {jsonl.out, csv.out};
      } else {
        EXPECT_EQ(jsonl.out, first[c][0]);
        EXPECT_EQ(csv.out, first[c][1]);
      }
      // Each problem told once, when its listing goes out.
      for (const int32_t n : {kStreetCode, kStrayLetter}) {
        const bool out = std::find(expected.begin(), expected.end(), n) != expected.end();
        const std::string told = ": listing " + std::to_string(n) + ": ";
        EXPECT_EQ(linesWith(jsonl.err, told), out ? 1U : 0U) << jsonl.err;
        EXPECT_EQ(linesWith(csv.err, told), out ? 1U : 0U) << csv.err;
      }
      words.emplace_back("--count");
      const FindRun count = run(words);
      EXPECT_EQ(count.out, std::to_string(expected.size()) + "\n");
      EXPECT_EQ(count.status, jsonl.status);
    }
    // Without --near the count is the selection's.
    EXPECT_EQ(run({"--count"}).out, std::to_string(kListings) + "\n");
    EXPECT_EQ(run({"--in=OR", "--count"}).out, "10\n");
  }
}

// With a matching sidecar a listing it places for certain is not read before it is written; one
// it leaves in doubt is read once and kept for the writer; without a sidecar every candidate is.
TEST_F(FindNear, ReadsBeforeWritingOnlyWhatTheSidecarLeavesInDoubt) {
  const RandomFile file = data::openDataFile(data());
  const double edge = milesOf(kEdgeNorth);
  for (const bool withSidecar : {true, false}) {
    if (!withSidecar) std::filesystem::remove(sidecar());
    for (const data::FindOrder order : {data::FindOrder::kListing, data::FindOrder::kDistance}) {
      SCOPED_TRACE(std::string(withSidecar ? "with" : "without") + " a sidecar, by " +
                   (order == data::FindOrder::kListing ? "listing" : "distance"));
      data::FindAsked asked;
      asked.near = "34.05,-118.24";
      asked.radius = shortest(edge + 0.001);
      data::FindCriteria criteria = data::findCriteriaFor(asked);
      ASSERT_EQ(criteria.problem, "");
      const QueryOutcome outcome = runQuery(criteria.criteria, file);
      std::ostringstream err;
      const data::FindHits found = data::findHits(file, outcome, criteria.near, order, err);
      EXPECT_EQ(found.count, found.hits.size());
      EXPECT_EQ(data::countHits(file, outcome, criteria.near), found.count);
      for (const data::FindHit& hit : found.hits) {
        const bool read =
            !withSidecar || order == data::FindOrder::kDistance || hit.number == kEdgeNorth;
        EXPECT_EQ(hit.held != nullptr, read) << hit.number;
        EXPECT_EQ(hit.miles.has_value(), read) << hit.number;
        if (hit.held) {
          EXPECT_EQ(hit.held->listing.number, hit.number);
        }
      }
      // By distance the problems are told as the listings are read, in listing order.
      EXPECT_EQ(err.str().empty(), order == data::FindOrder::kListing) << err.str();
    }
  }
}

TEST(FindNearVerdict, TrustsTheSidecarOnlyClearOfTheEdge) {
  const data::NearPoint point{kLatitude, kLongitude, 5};
  const auto entryAt = [](float latitude, float west, uint8_t flags = 0) {
    IndexEntry entry{};
    entry.latitude = latitude;
    entry.longitude = west;
    entry.flags = flags;
    return entry;
  };
  // 1 mile of latitude is 1 / 69.09 degrees.
  const auto north = [](double miles) {
    return static_cast<float>(kLatitude + miles / (kEarthRadiusMiles * std::numbers::pi / 180));
  };
  struct Case {
    IndexEntry entry;
    data::NearVerdict verdict;
  };
  const std::vector<Case> cases = {
      {entryAt(north(0), 118.24F), data::NearVerdict::kInside},
      {entryAt(north(4.98), 118.24F), data::NearVerdict::kInside},
      {entryAt(north(4.995), 118.24F), data::NearVerdict::kUnsure},
      {entryAt(north(5), 118.24F), data::NearVerdict::kUnsure},
      {entryAt(north(5.005), 118.24F), data::NearVerdict::kUnsure},
      {entryAt(north(5.02), 118.24F), data::NearVerdict::kOutside},
      {entryAt(north(0), 118.24F, kCoordinatesFail), data::NearVerdict::kUnsure},
      {entryAt(95.0F, 118.24F), data::NearVerdict::kUnsure},
      {entryAt(34.05F, std::numeric_limits<float>::quiet_NaN()), data::NearVerdict::kUnsure},
      // West longitude past 180, as a file may write the Pacific's: the far side of the earth.
      {entryAt(34.05F, 200.0F), data::NearVerdict::kOutside},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(data::nearVerdict(point, cases[i].entry), cases[i].verdict) << i;
  }
  // A place known to lie in a box: decided only when the whole box is clear of the edge.
  struct Within {
    double latLow;
    double latHigh;
    data::NearVerdict verdict;
  };
  const std::vector<Within> within = {
      {north(4.9), north(4.98), data::NearVerdict::kInside},
      {north(4.9), north(5.0), data::NearVerdict::kUnsure},
      {north(5.0), north(5.1), data::NearVerdict::kUnsure},
      {north(5.02), north(5.1), data::NearVerdict::kOutside},
      {north(4.0), 95, data::NearVerdict::kUnsure},
  };
  for (size_t i = 0; i < within.size(); ++i) {
    EXPECT_EQ(data::nearVerdictWithin(point, within[i].latLow, within[i].latHigh, 118.24, 118.24),
              within[i].verdict)
        << i;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
