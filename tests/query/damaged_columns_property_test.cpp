// A sidecar damaged in any one of its columns' checked blocks, their checks or its header: its
// reader refuses that block alone (the search reads the data file for it) and every answer stays
// the scan's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fixtures/random_search_files.h"
#include "fixtures/scratch_files.h"
#include "listing/geography_table.h"
#include "listing/listing_index.h"
#include "listing/sidecar_layout.h"
#include "query/great_circle.h"

namespace wayfarlex::testing {
namespace {

// The checked parts of a sidecar, in bytes: the header, then each block check and each block of
// the two columns, which the search reads one block at a time.
struct SidecarBlock {
  enum class Kind { kHeader, kEntryCheck, kNameCheck, kEntries, kNames };
  Kind kind;
  int32_t block;  // from 0
  uint64_t offset;
  uint64_t length;
};

std::string describe(const SidecarBlock& b) {
  static constexpr std::array<const char*, 5> kKinds = {"the header", "the check of entries block",
                                                        "the check of names block", "entries block",
                                                        "names block"};
  return std::string(kKinds[static_cast<size_t>(b.kind)]) +
         (b.kind == SidecarBlock::Kind::kHeader ? "" : " " + std::to_string(b.block));
}

// The header with its table of sections, then the two columns and their block checks, where the
// layout puts them.
std::vector<SidecarBlock> checkedBlocks(int32_t listings) {
  using Kind = SidecarBlock::Kind;
  const auto count = static_cast<uint64_t>(listings);
  const sidecar::ColumnsLayout layout = sidecar::layoutOf(kSidecarVersion, listings);
  std::vector<SidecarBlock> found = {{Kind::kHeader, 0, 0, sizeof(sidecar::Header)}};
  for (int32_t b = 0; b < sidecar::blockCountFor(listings); ++b) {
    const auto first = static_cast<uint64_t>(b) * kIndexBlockEntries;
    const uint64_t inBlock = std::min<uint64_t>(kIndexBlockEntries, count - first);
    const uint64_t check = sizeof(uint64_t) * static_cast<uint64_t>(b);
    found.push_back({Kind::kEntryCheck, b, layout.entryChecks + check, sizeof(uint64_t)});
    found.push_back({Kind::kNameCheck, b, layout.nameChecks + check, sizeof(uint64_t)});
    found.push_back({Kind::kEntries, b, layout.entries + first * sizeof(IndexEntry),
                     inBlock * sizeof(IndexEntry)});
    found.push_back(
        {Kind::kNames, b, layout.names + first * kIndexNameBytes, inBlock * kIndexNameBytes});
  }
  return found;
}

// Whether the sidecar's reader now refuses `damaged`: the whole sidecar for its header, else
// the one block, while a block left alone still reads.
void expectRefused(const SearchedFile& file, int32_t listings, const SidecarBlock& damaged) {
  using Kind = SidecarBlock::Kind;
  SidecarStatus status = SidecarStatus::kAbsent;
  const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings, &status);
  if (damaged.kind == Kind::kHeader) {
    EXPECT_FALSE(index.has_value());
    EXPECT_NE(status, SidecarStatus::kMatches);
    return;
  }
  ASSERT_TRUE(index.has_value());
  std::vector<IndexEntry> entries(kIndexBlockEntries);
  std::vector<uint8_t> names(size_t{kIndexBlockEntries} * kIndexNameBytes);
  for (int32_t b = 0; b < index->blockCount(); ++b) {
    const auto inBlock = static_cast<size_t>(
        std::min<int32_t>(kIndexBlockEntries, listings - b * kIndexBlockEntries));
    const bool entriesRead = index->readBlock(b, std::span(entries.data(), inBlock));
    const bool namesRead = index->readNames(b, std::span(names.data(), inBlock * kIndexNameBytes));
    const bool here = b == damaged.block;
    EXPECT_EQ(entriesRead,
              !(here && (damaged.kind == Kind::kEntries || damaged.kind == Kind::kEntryCheck)))
        << "entries block " << b;
    EXPECT_EQ(namesRead,
              !(here && (damaged.kind == Kind::kNames || damaged.kind == Kind::kNameCheck)))
        << "names block " << b;
  }
}

// Searches that read each part of the sidecar: the entries for the country, a state and a
// city at each range, the names for the name search.
std::vector<Search> searchesOfEveryKind(const RandomListings& listings) {
  std::vector<Search> searches;
  const auto& table = geographyTable();
  const GeographyRow& city = *listings.centres().front();
  for (size_t range = 0; range < kRanges.size(); ++range) {
    Search s{{}, "city " + std::string(city.text) + " " + kRangeTexts[range]};
    setRow(s.criteria, city);
    s.criteria.RangeCode = kRanges[range];
    s.criteria.RangeText = kRangeTexts[range];
    s.criteria.Subject1 = "all subjects";
    s.criteria.Subject2 = s.criteria.Subject3 = "not used";
    searches.push_back(s);
  }
  Search state{{}, "state CA, AMUSEMENT PARK/AQUARIUM/ART"};
  setRow(state.criteria, *std::find_if(table.begin(), table.end(), [](const GeographyRow& row) {
           return row.stateCode == "CA";
         }));
  state.criteria.Subject1 = "AMUSEMENT PARK";
  state.criteria.Subject2 = "AQUARIUM";
  state.criteria.Subject3 = "ART";
  searches.push_back(state);
  Search country{{}, "country, ASTRONOMY"};
  setRow(country.criteria, table[0]);
  country.criteria.Subject1 = "ASTRONOMY";
  country.criteria.Subject2 = country.criteria.Subject3 = "not used";
  searches.push_back(country);
  Search near{{}, "--near round the first centre, 40 miles, all subjects"};
  setRow(near.criteria, table[0]);
  near.criteria.NearBox = boxAround(city.latitude, -city.longitude, 40);
  near.criteria.Subject1 = "all subjects";
  near.criteria.Subject2 = near.criteria.Subject3 = "not used";
  searches.push_back(near);
  for (const char* text : {"A", "AN", "ANA", "ZOO", "HARBOR", "QQQ"}) {
    Search name{{}, std::string("name ") + text};
    name.criteria.SearchType = SearchKind::kName;
    name.criteria.SearchName = name.criteria.NameShown = text;
    searches.push_back(name);
  }
  return searches;
}

TEST(DamagedIndexProperty, EveryDamagedColumnBlockIsRefusedAndTheAnswersStayTheScans) {
  for (const FileCase& f : {FileCase{201, 333}, FileCase{202, 4097}, FileCase{203, 9000}}) {
    const SearchedFile file(f);
    const std::vector<Search> searches = searchesOfEveryKind(file.listings());
    std::vector<Answer> scanned;
    scanned.reserve(searches.size());
    for (const Search& search : searches) scanned.push_back(file.scan(search));
    const std::string intact = readText(file.sidecar());
    const int32_t listings = file.listingCount();
    std::mt19937 random(f.seed);
    for (const SidecarBlock& block : checkedBlocks(listings)) {
      const uint64_t at = block.offset + random() % block.length;
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), a byte of " + describe(block) + " changed at " +
                   std::to_string(at));
      std::string damaged = intact;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
      {
        std::ofstream out(file.sidecar(), std::ios::binary | std::ios::trunc);
        out << damaged;
      }
      expectRefused(file, listings, block);
      for (size_t k = 0; k < searches.size(); ++k) {
        const Answer indexed = file.search(searches[k]);
        EXPECT_EQ(indexed, scanned[k])
            << searches[k].words << ": " << firstDifferentMark(indexed, scanned[k]);
      }
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
