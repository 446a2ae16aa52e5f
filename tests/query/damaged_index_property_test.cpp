// A sidecar damaged in any one of its checked blocks: its reader refuses that block (the search
// falls back to the columns, or to the data file for a column's block) and every answer stays the
// scan's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
#include "listing/map_cell_grid.h"
#include "listing/map_cells.h"
#include "listing/map_cells_format.h"
#include "listing/name_trigrams.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"
#include "listing/stored_capitals.h"
#include "query/great_circle.h"
#include "query/indexed_answer.h"
#include "query/name_match.h"
#include "query/search_box.h"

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

// The map-cell section's checked parts, found from its own tables, in the order they lie.
struct CellsPart {
  enum class Kind { kCell, kOdd, kDirectory, kRowTable, kOddTable, kTrailer };
  Kind kind;
  uint64_t offset;  // in the sidecar
  uint64_t length;
  int32_t row = 0;  // of a cell or a row's directory
  int32_t col = 0;  // of a cell; a row's first cell's for its directory
};

std::string describe(const CellsPart& part) {
  static constexpr std::array<const char*, 6> kKinds = {"the block of cell",    "odd block at",
                                                        "the directory of row", "the row table",
                                                        "the odd table",        "the trailer"};
  std::string words = kKinds[static_cast<size_t>(part.kind)];
  if (part.kind == CellsPart::Kind::kCell) {
    words += " " + std::to_string(part.row) + "," + std::to_string(part.col);
  }
  if (part.kind == CellsPart::Kind::kOdd) words += " " + std::to_string(part.offset);
  if (part.kind == CellsPart::Kind::kDirectory) words += " " + std::to_string(part.row);
  return words;
}

template <class T>
T valueAt(const std::string& bytes, uint64_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Every part the section's tables name. Each cell's block ends where the next block starts, a
// row's last where the next row's data does.
std::vector<CellsPart> cellsParts(const std::string& sidecar, SidecarSectionSpan span) {
  using Kind = CellsPart::Kind;
  const uint64_t base = span.offset;
  const uint64_t trailerAt = span.length - sizeof(MapCellsTrailer);
  const auto trailer = valueAt<MapCellsTrailer>(sidecar, base + trailerAt);
  std::vector<RowEntry> rows;
  for (int32_t r = 0; r <= trailer.rowCount; ++r) {
    rows.push_back(valueAt<RowEntry>(
        sidecar, base + trailer.rowTableOffset + static_cast<uint64_t>(r) * sizeof(RowEntry)));
  }
  std::vector<CellsPart> parts;
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    const auto row = trailer.firstRow + static_cast<int32_t>(r);
    int32_t firstCol = 0;
    for (uint32_t i = rows[r].firstCell; i < rows[r + 1].firstCell; ++i) {
      const auto entry = valueAt<CellEntry>(
          sidecar, base + trailer.directoryOffset + uint64_t{i} * sizeof(CellEntry));
      const uint64_t end =
          i + 1 < rows[r + 1].firstCell
              ? valueAt<CellEntry>(
                    sidecar, base + trailer.directoryOffset + uint64_t{i + 1} * sizeof(CellEntry))
                    .offset
              : rows[r + 1].dataStart;
      if (i == rows[r].firstCell) firstCol = entry.col;
      parts.push_back({Kind::kCell, base + entry.offset, end - entry.offset, row, entry.col});
    }
    if (rows[r + 1].firstCell > rows[r].firstCell) {
      parts.push_back(
          {Kind::kDirectory,
           base + trailer.directoryOffset + uint64_t{rows[r].firstCell} * sizeof(CellEntry),
           uint64_t{rows[r + 1].firstCell - rows[r].firstCell} * sizeof(CellEntry), row, firstCol});
    }
  }
  for (uint32_t b = 0; b < trailer.oddBlocks; ++b) {
    const auto odd =
        valueAt<OddEntry>(sidecar, base + trailer.oddTableOffset + uint64_t{b} * sizeof(OddEntry));
    parts.push_back({Kind::kOdd, base + odd.offset, odd.length});
  }
  parts.push_back({Kind::kRowTable, base + trailer.rowTableOffset,
                   trailer.oddTableOffset - trailer.rowTableOffset});
  parts.push_back(
      {Kind::kOddTable, base + trailer.oddTableOffset, trailerAt - trailer.oddTableOffset});
  parts.push_back({Kind::kTrailer, base + trailerAt, sizeof(MapCellsTrailer)});
  std::sort(parts.begin(), parts.end(),
            [](const CellsPart& a, const CellsPart& b) { return a.offset < b.offset; });
  return parts;
}

// A box wholly inside one cell of the grid, as a search round a point gives one, with every
// subject: the search reads that cell's block, its row's directory, the tables and the odd
// listings.
Search searchInCell(int32_t row, int32_t col) {
  const MapCellGrid grid;
  const double quarter = 1.0 / (4 * kCellsPerDegree);
  const double lat = grid.lat.cellStart(row);
  const double lon = grid.lon.cellStart(col);
  Search search{{}, "a box inside cell " + std::to_string(row) + "," + std::to_string(col)};
  setRow(search.criteria, geographyTable().front());
  search.criteria.NearBox =
      SearchBox{static_cast<float>(lat + quarter), static_cast<float>(lat + 3 * quarter),
                static_cast<float>(lon + quarter), static_cast<float>(lon + 3 * quarter)};
  search.criteria.Subject1 = "all subjects";
  search.criteria.Subject2 = search.criteria.Subject3 = "not used";
  return search;
}

// Whether the map-cell reader refuses the damaged part: the section as a whole for its tables and
// trailer, else the directory or the block itself.
void expectCellsRefused(const ListingIndex& index, const CellsPart& part, const Search& search) {
  using Kind = CellsPart::Kind;
  const std::optional<SidecarSectionSpan> span = index.section(SidecarSectionKind::kMapCells);
  ASSERT_TRUE(span.has_value());
  const std::optional<MapCells> cells = MapCells::open(index.file(), *span, index.listingCount());
  if (part.kind == Kind::kRowTable || part.kind == Kind::kOddTable || part.kind == Kind::kTrailer) {
    EXPECT_FALSE(cells.has_value());
    return;
  }
  ASSERT_TRUE(cells.has_value());
  if (part.kind == Kind::kOdd) {
    EXPECT_FALSE(cells->visitOdd([](std::span<const MapCells::OddListing>) { return true; }));
    return;
  }
  const SearchBox& box = *search.criteria.NearBox;
  const std::optional<MapCells::Blocks> blocks =
      cells->blocksIn(box.latMin, box.latMax, box.lonMin, box.lonMax);
  if (part.kind == Kind::kDirectory) {
    EXPECT_FALSE(blocks.has_value());
    return;
  }
  ASSERT_TRUE(blocks.has_value());
  EXPECT_FALSE(cells->visit(*blocks, [](std::span<const MapCells::Listing>) {}));
}

TEST(DamagedIndexProperty, EveryDamagedMapCellBlockFallsBackToTheColumns) {
  for (const FileCase& f : {FileCase{301, 300}, FileCase{302, 2000}, FileCase{303, 9000, 0.6}}) {
    const SearchedFile file(f);
    const std::string intact = readText(file.sidecar());
    std::optional<SidecarSectionSpan> span;
    {
      const std::optional<ListingIndex> index =
          ListingIndex::open(file.open(), file.listingCount());
      ASSERT_TRUE(index.has_value());
      span = index->section(SidecarSectionKind::kMapCells);
      ASSERT_TRUE(span.has_value());
    }
    const std::vector<CellsPart> parts = cellsParts(intact, *span);
    // The parts lie end to end and fill the section: no byte of it goes unchecked.
    uint64_t at = span->offset;
    for (const CellsPart& part : parts) {
      EXPECT_EQ(part.offset, at) << describe(part);
      at = part.offset + part.length;
    }
    EXPECT_EQ(at, span->offset + span->length);
    const CellsPart& firstCell = parts.front();
    ASSERT_EQ(firstCell.kind, CellsPart::Kind::kCell);
    std::mt19937 random(f.seed);
    for (const CellsPart& part : parts) {
      const Search search =
          part.kind == CellsPart::Kind::kCell || part.kind == CellsPart::Kind::kDirectory
              ? searchInCell(part.row, part.col)
              : searchInCell(firstCell.row, firstCell.col);
      const uint64_t byte = part.offset + random() % part.length;
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), a byte of " + describe(part) + " changed at " +
                   std::to_string(byte) + "; " + search.words);
      const Answer scanned = file.scan(search);
      std::optional<IndexedAnswer> before;
      {
        const std::optional<ListingIndex> index =
            ListingIndex::open(file.open(), file.listingCount());
        before = indexedAnswer(search, *index);
        // The cells answer this search while they are whole.
        ASSERT_TRUE(before.has_value());
        expectTheScansAnswer(*before, scanned);
      }
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(static_cast<char>(intact[byte] ^ static_cast<char>(1 + random() % 255)));
      }
      {
        const std::optional<ListingIndex> index =
            ListingIndex::open(file.open(), file.listingCount());
        ASSERT_TRUE(index.has_value());
        expectCellsRefused(*index, part, search);
        // The odd listings are read up to the first that ends the search: one past it may be
        // damaged without harm.
        if (part.kind != CellsPart::Kind::kOdd || !before->failAt) {
          EXPECT_FALSE(indexedAnswer(search, *index).has_value());
        }
      }
      const Answer indexed = file.search(search);
      EXPECT_EQ(indexed, scanned) << firstDifferentMark(indexed, scanned);
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(intact[byte]);
      }
    }
  }
}

// The name index's checked parts: its body (the posting lists, the directory, the checks of the
// groups of names) in pages that each carry a check, those checks, then the trailer.
struct NamePart {
  enum class Kind { kPage, kPageCheck, kTrailer };
  Kind kind;
  uint64_t offset;  // in the sidecar
  uint64_t length;
  uint64_t page = 0;
};

constexpr uint64_t kNamePageBytes = 4096;
constexpr uint64_t kNameTrailerBytes = 64;

std::string describe(const NamePart& part) {
  switch (part.kind) {
    case NamePart::Kind::kPage:
      return "page " + std::to_string(part.page);
    case NamePart::Kind::kPageCheck:
      return "the check of page " + std::to_string(part.page);
    case NamePart::Kind::kTrailer:
      break;
  }
  return "the trailer";
}

// The pages and their checks fill what the trailer leaves: the body's length is the one whose
// count of pages makes up the rest.
std::optional<std::vector<NamePart>> nameParts(SidecarSectionSpan span) {
  if (span.length < kNameTrailerBytes) return std::nullopt;
  const uint64_t room = span.length - kNameTrailerBytes;
  for (uint64_t pages = 0; pages * sizeof(uint64_t) <= room; ++pages) {
    const uint64_t body = room - pages * sizeof(uint64_t);
    if ((body + kNamePageBytes - 1) / kNamePageBytes != pages) continue;
    std::vector<NamePart> parts;
    for (uint64_t p = 0; p < pages; ++p) {
      parts.push_back({NamePart::Kind::kPage, span.offset + p * kNamePageBytes,
                       std::min(kNamePageBytes, body - p * kNamePageBytes), p});
    }
    for (uint64_t p = 0; p < pages; ++p) {
      parts.push_back({NamePart::Kind::kPageCheck, span.offset + body + p * sizeof(uint64_t),
                       sizeof(uint64_t), p});
    }
    parts.push_back({NamePart::Kind::kTrailer, span.offset + room, kNameTrailerBytes});
    return parts;
  }
  return std::nullopt;
}

// Every trigram the file's stored names hold, in capitals, from the sidecar's names column.
std::vector<NameTrigram> trigramsOfNames(const std::string& sidecar, int32_t listings) {
  const StoredCapitals capitals = storedCapitals();
  const uint64_t names = sidecar::layoutOf(kSidecarVersion, listings).names;
  std::vector<NameTrigram> found;
  for (int32_t n = 0; n < listings; ++n) {
    std::array<uint8_t, kIndexNameBytes> name{};
    std::memcpy(name.data(), sidecar.data() + names + static_cast<uint64_t>(n) * kIndexNameBytes,
                name.size());
    for (uint8_t& byte : name) byte = capitals[byte];
    for (size_t i = 0; i + 2 < name.size(); ++i) {
      found.push_back(trigramOf(name[i], name[i + 1], name[i + 2]));
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// What the name index reads as: each trigram's listings, and the checks of the groups of names.
struct NameIndexReading {
  std::vector<std::optional<std::vector<int32_t>>> lists;
  std::optional<std::vector<uint64_t>> groupChecks;
  bool opened = false;
};

NameIndexReading readNameIndex(const ListingIndex& index, const std::vector<NameTrigram>& all) {
  NameIndexReading reading;
  const std::optional<SidecarSectionSpan> span = index.section(SidecarSectionKind::kNameTrigrams);
  if (!span) return reading;
  const std::optional<NameTrigramIndex> trigrams =
      NameTrigramIndex::open(index.file(), *span, index.listingCount());
  if (!trigrams) return reading;
  reading.opened = true;
  for (const NameTrigram t : all) {
    const std::optional<NameTrigramIndex::List> list = trigrams->find(t);
    reading.lists.push_back(list ? trigrams->listings(*list) : std::nullopt);
  }
  const int32_t groups = (index.listingCount() + kNameGroupListings - 1) / kNameGroupListings;
  reading.groupChecks = trigrams->groupChecks(0, groups);
  return reading;
}

// Name searches for the texts of three bytes the names hold and for longer pieces of them, as
// typed: each trigram that stays itself once its blanks at either end are trimmed.
std::vector<Search> nameSearchesOf(const std::vector<NameTrigram>& all,
                                   const RandomListings& listings, std::mt19937& random) {
  std::vector<Search> searches;
  for (const NameTrigram t : all) {
    std::string text;
    for (const int shift : {16, 8, 0}) {
      const auto byte = static_cast<uint8_t>(t >> shift);
      if (byte < kScrambleOffset + ' ') break;
      text += static_cast<char>(byte - kScrambleOffset);
    }
    if (text.size() == 3 && nameSearchText(text) == text && random() % 3 == 0) {
      searches.push_back({{}, "name \"" + text + "\""});
    }
  }
  for (int k = 0; k < 40; ++k) {
    const std::string& name = listings.names()[random() % listings.names().size()];
    if (name.size() < 4) continue;
    const size_t length = 4 + random() % std::min<size_t>(name.size() - 3, 8);
    const std::string text =
        nameSearchText(name.substr(random() % (name.size() - length + 1), length));
    searches.push_back({{}, "name \"" + text + "\""});
  }
  for (Search& search : searches) {
    search.criteria.SearchType = SearchKind::kName;
    search.criteria.SearchName = search.words.substr(6, search.words.size() - 7);
    search.criteria.NameShown = search.criteria.SearchName;
  }
  return searches;
}

TEST(DamagedIndexProperty, EveryDamagedNameIndexPageFallsBackToTheNamesColumn) {
  int seenBySearch = 0;
  int pages = 0;
  for (const FileCase& f : {FileCase{401, 1500}, FileCase{402, 6000}}) {
    const SearchedFile file(f);
    const std::string intact = readText(file.sidecar());
    const int32_t listings = file.listingCount();
    std::optional<SidecarSectionSpan> span;
    std::vector<NameTrigram> all = trigramsOfNames(intact, listings);
    NameIndexReading whole;
    {
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      ASSERT_TRUE(index.has_value());
      span = index->section(SidecarSectionKind::kNameTrigrams);
      ASSERT_TRUE(span.has_value());
      whole = readNameIndex(*index, all);
    }
    // Whole, the index gives every trigram of the names a list, and the groups their checks.
    ASSERT_TRUE(whole.opened);
    for (size_t i = 0; i < all.size(); ++i) {
      ASSERT_TRUE(whole.lists[i].has_value());
      EXPECT_FALSE(whole.lists[i]->empty());
    }
    ASSERT_TRUE(whole.groupChecks.has_value());
    const std::optional<std::vector<NamePart>> parts = nameParts(*span);
    ASSERT_TRUE(parts.has_value()) << "the name index's pages do not fill its section";
    std::mt19937 random(f.seed);
    const std::vector<Search> searches = nameSearchesOf(all, file.listings(), random);
    std::vector<std::optional<IndexedAnswer>> answers;
    {
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      for (const Search& search : searches) {
        answers.push_back(indexedAnswer(search, *index));
        if (answers.back()) {
          SCOPED_TRACE(search.words);
          expectTheScansAnswer(*answers.back(), file.scan(search));
        }
      }
    }
    for (const NamePart& part : *parts) {
      const uint64_t byte = part.offset + random() % part.length;
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), a byte of " + describe(part) + " of the name index changed at " +
                   std::to_string(byte));
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(static_cast<char>(intact[byte] ^ static_cast<char>(1 + random() % 255)));
      }
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      ASSERT_TRUE(index.has_value());
      // The reader refuses what the damage touches, and reads the rest as it was.
      const NameIndexReading reading = readNameIndex(*index, all);
      bool refused = !reading.opened || !reading.groupChecks;
      if (reading.opened) {
        for (size_t i = 0; i < all.size(); ++i) {
          if (!reading.lists[i]) {
            refused = true;
          } else {
            EXPECT_EQ(*reading.lists[i], *whole.lists[i]) << "trigram " << all[i];
          }
        }
        if (reading.groupChecks) {
          EXPECT_EQ(*reading.groupChecks, *whole.groupChecks);
        }
      }
      EXPECT_TRUE(refused);
      // A search the index still answers gets the answer it got whole; one it no longer
      // answers reads the names column, and its outcome is the scan's.
      bool seen = false;
      for (size_t k = 0; k < searches.size(); ++k) {
        const std::optional<IndexedAnswer> answer = indexedAnswer(searches[k], *index);
        if (answer) {
          EXPECT_EQ(answer->selected, answers[k]->selected) << searches[k].words;
        } else if (answers[k]) {
          if (!seen) {
            const Answer indexed = file.search(searches[k]);
            const Answer scanned = file.scan(searches[k]);
            EXPECT_EQ(indexed, scanned)
                << searches[k].words << ": " << firstDifferentMark(indexed, scanned);
          }
          seen = true;
        }
      }
      seenBySearch += seen ? 1 : 0;
      ++pages;
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(intact[byte]);
      }
    }
  }
  // Most damage is met by one of the searches; a page that only the lists of the commonest
  // trigrams fill, too long for any search to read, is seen by the reader alone.
  EXPECT_GT(seenBySearch, pages / 2);
}

}  // namespace
}  // namespace wayfarlex::testing
