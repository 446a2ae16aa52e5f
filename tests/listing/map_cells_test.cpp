// The map-cell section: every listing in the cell of its place or among the odd ones, a box
// reading the cells it touches, the same bytes however the builder sorts, and any damaged byte
// read as damage, never as other listings.

#include "listing/map_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "fixtures/scratch_files.h"
#include "fixtures/section_outputs.h"
#include "listing/map_cells_builder.h"

namespace wayfarlex::testing {
namespace {

IndexEntry entryAt(float latitude, float longitude, uint8_t subject = 1, uint8_t flags = 0) {
  IndexEntry entry{};
  entry.latitude = latitude;
  entry.longitude = longitude;
  entry.subjects = {subject, 0, static_cast<uint8_t>(subject % 3)};
  entry.flags = flags;
  return entry;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Listings round Los Angeles and across the edges of its cells, a crowd at one point (more than
// a cell's block holds), and among them the odd ones: coordinates that cannot be read, NaN,
// infinities, far off the map, and a place a hair from 0.
std::vector<IndexEntry> fixtureEntries(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> lat(33.8F, 34.3F);
  std::uniform_real_distribution<float> lon(117.9F, 118.6F);
  std::vector<IndexEntry> entries;
  for (int n = 1; n <= count; ++n) {
    const auto subject = static_cast<uint8_t>(random() % 20);
    switch (n % 97) {
      case 3:
        entries.push_back(entryAt(0, 0, subject, kCoordinatesFail));
        break;
      case 11:
        entries.push_back(entryAt(kNaN, 118, subject));
        break;
      case 19:
        entries.push_back(entryAt(34, -kInfinity, subject));
        break;
      case 23:
        entries.push_back(entryAt(999.5F, 118, subject));
        break;
      case 29:
        entries.push_back(entryAt(34, -500, subject));
        break;
      case 31:
        entries.push_back(entryAt(-1e-30F, 1e-30F, subject));
        break;
      case 37:
        entries.push_back(entryAt(34.125F, 118.25F, subject));
        break;  // on a cell corner
      default:
        entries.push_back(n > count - 20000 ? entryAt(34.05F, 118.24F, subject)
                                            : entryAt(lat(random), lon(random), subject));
    }
  }
  return entries;
}

std::vector<uint8_t> sectionOf(const std::vector<IndexEntry>& entries, const TempDir& scratch,
                               size_t runListings = MapCellsBuilder::kRunListings) {
  MapCellsBuilder builder(scratch.path(), runListings);
  const std::array<uint8_t, kIndexNameBytes> name{};
  for (size_t i = 0; i < entries.size(); ++i)
    builder.add(static_cast<int32_t>(i + 1), entries[i], name);
  SectionBytes out;
  builder.finish(out);
  return std::move(out.bytes());
}

// The section in a file after a few bytes of something else, as in a sidecar.
class SectionFile {
 public:
  static constexpr uint64_t kBefore = 37;
  explicit SectionFile(const std::vector<uint8_t>& section) : length_(section.size()) {
    std::ofstream out(dir_ / "cells", std::ios::binary);
    const std::string before(kBefore, 'x');
    out << before;
    out.write(reinterpret_cast<const char*>(section.data()),
              static_cast<std::streamsize>(section.size()));
    out.close();
    file_.emplace(RandomFile::open(dir_.path(), "cells", 1));
  }
  std::optional<MapCells> open(int32_t listings) const {
    return MapCells::open(*file_, {kBefore, length_}, listings);
  }

 private:
  TempDir dir_;
  uint64_t length_;
  std::optional<RandomFile> file_;
};

struct Read {
  std::map<int32_t, MapCells::Listing> cells;
  std::vector<MapCells::OddListing> odd;
};

// Everything the section says, or nothing where it reports damage.
std::optional<Read> readAll(const MapCells& cells, float latMin = -90, float latMax = 90,
                            float lonMin = -180, float lonMax = 360) {
  Read read;
  const std::optional<MapCells::Blocks> blocks = cells.blocksIn(latMin, latMax, lonMin, lonMax);
  if (!blocks) return std::nullopt;
  int64_t seen = 0;
  const bool ok = cells.visit(*blocks, [&](std::span<const MapCells::Listing> listings) {
    for (const MapCells::Listing& listing : listings) {
      EXPECT_TRUE(read.cells.emplace(listing.number, listing).second) << listing.number;
      ++seen;
    }
  });
  if (!ok) return std::nullopt;
  EXPECT_EQ(seen, blocks->listings);
  if (!cells.visitOdd([&](std::span<const MapCells::OddListing> listings) {
        read.odd.insert(read.odd.end(), listings.begin(), listings.end());
        return true;
      })) {
    return std::nullopt;
  }
  return read;
}

TEST(MapCells, KeepsEveryListingInTheCellOfItsPlaceOrApart) {
  const TempDir scratch;
  for (const int count : {0, 1, 300, 45000}) {
    SCOPED_TRACE(count);
    const std::vector<IndexEntry> entries = fixtureEntries(count, 7);
    const std::vector<uint8_t> section = sectionOf(entries, scratch);
    // Sorted in many runs through a temporary file, the section is the same to the byte.
    EXPECT_EQ(sectionOf(entries, scratch, 977), section);
    const SectionFile file(section);
    EXPECT_FALSE(file.open(count + 1).has_value());
    const std::optional<MapCells> cells = file.open(count);
    ASSERT_TRUE(cells.has_value());
    const std::optional<Read> read = readAll(*cells);
    ASSERT_TRUE(read.has_value());
    size_t odd = 0;
    for (int32_t n = 1; n <= count; ++n) {
      const IndexEntry& entry = entries[static_cast<size_t>(n - 1)];
      const auto found = read->cells.find(n);
      const bool apart = (entry.flags & kCoordinatesFail) != 0 || !std::isfinite(entry.latitude) ||
                         !std::isfinite(entry.longitude) || entry.latitude >= 90 ||
                         entry.longitude < -180;
      ASSERT_EQ(found == read->cells.end(), apart) << n;
      if (apart) {
        ASSERT_LT(odd, read->odd.size());
        const MapCells::OddListing& listing = read->odd[odd++];
        EXPECT_EQ(listing.number, n);
        EXPECT_EQ(listing.subjects, entry.subjects);
        EXPECT_EQ(listing.flags, entry.flags);
        EXPECT_EQ(std::isnan(listing.latitude), std::isnan(entry.latitude));
        if (!std::isnan(entry.latitude)) {
          EXPECT_EQ(listing.latitude, entry.latitude);
        }
        EXPECT_EQ(listing.longitude, entry.longitude);
        continue;
      }
      const MapCells::Listing& listing = found->second;
      EXPECT_EQ(listing.subjects, entry.subjects);
      // Its quantum holds its place exactly.
      EXPECT_LE(listing.latLow, entry.latitude) << n;
      EXPECT_LT(static_cast<double>(entry.latitude), listing.latHigh) << n;
      EXPECT_LE(listing.lonLow, entry.longitude) << n;
      EXPECT_LT(static_cast<double>(entry.longitude), listing.lonHigh) << n;
    }
    EXPECT_EQ(odd, read->odd.size());
    EXPECT_EQ(cells->oddCount(), odd);
  }
}

TEST(MapCells, ABoxReadsTheCellsItTouchesAndNoOthers) {
  const TempDir scratch;
  const std::vector<IndexEntry> entries = fixtureEntries(20000, 3);
  const SectionFile file(sectionOf(entries, scratch));
  const std::optional<MapCells> cells = file.open(20000);
  ASSERT_TRUE(cells.has_value());
  struct Box {
    float latMin, latMax, lonMin, lonMax;
  };
  constexpr double kCell = 1.0 / kCellsPerDegree;
  // A small box, one on the cells' edges, one across many, one with no inside, NaN edges.
  for (const Box box : {Box{34.0F, 34.1F, 118.2F, 118.3F}, Box{34.0F, 34.125F, 118.125F, 118.25F},
                        Box{33.9F, 34.2F, 118.0F, 118.5F}, Box{34.1F, 34.1F, 118.0F, 118.5F},
                        Box{kNaN, 34.2F, 118.0F, 118.5F}}) {
    SCOPED_TRACE(::testing::Message()
                 << box.latMin << " " << box.latMax << " " << box.lonMin << " " << box.lonMax);
    const std::optional<Read> read =
        readAll(*cells, box.latMin, box.latMax, box.lonMin, box.lonMax);
    ASSERT_TRUE(read.has_value());
    for (int32_t n = 1; n <= 20000; ++n) {
      const IndexEntry& entry = entries[static_cast<size_t>(n - 1)];
      const bool inside = box.latMin < entry.latitude && entry.latitude < box.latMax &&
                          box.lonMin < entry.longitude && entry.longitude < box.lonMax;
      if (inside && (entry.flags & kCoordinatesFail) == 0) {
        EXPECT_TRUE(read->cells.contains(n)) << n;
      }
    }
    for (const auto& [n, listing] : read->cells) {
      // Within a cell of the box.
      EXPECT_GT(listing.latHigh, box.latMin - kCell) << n;
      EXPECT_LT(listing.latLow, box.latMax + kCell) << n;
      EXPECT_GT(listing.lonHigh, box.lonMin - kCell) << n;
      EXPECT_LT(listing.lonLow, box.lonMax + kCell) << n;
    }
  }
}

TEST(MapCells, AnyDamagedByteIsSeenAsDamageNeverAsOtherListings) {
  const TempDir scratch;
  // Two rows of cells and a block of odd listings.
  std::vector<IndexEntry> entries(45, entryAt(34, 118, 1, kCoordinatesFail));
  for (int n = 0; n < 40; ++n)
    entries[static_cast<size_t>(n)] = entryAt(34.01F + 0.13F * (n % 2), 118.3F, 2);
  const std::vector<uint8_t> section = sectionOf(entries, scratch);
  const std::optional<Read> whole = readAll(*SectionFile(section).open(45));
  ASSERT_TRUE(whole.has_value());
  ASSERT_EQ(whole->odd.size(), 5U);
  for (size_t at = 0; at < section.size(); ++at) {
    std::vector<uint8_t> damaged = section;
    damaged[at] ^= 0x10;
    const SectionFile file(damaged);
    const std::optional<MapCells> cells = file.open(45);
    EXPECT_FALSE(cells && readAll(*cells)) << "byte " << at << " of " << section.size();
  }
  // Cut short, it is no section.
  std::vector<uint8_t> shorter(section.begin(), section.end() - 1);
  EXPECT_FALSE(SectionFile(shorter).open(45).has_value());
}

}  // namespace
}  // namespace wayfarlex::testing
