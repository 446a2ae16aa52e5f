// The map-cell index damaged in any one of its checked parts: its reader refuses that part, the
// search it would have answered reads the columns instead, and the answer stays the scan's.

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
#include "listing/sidecar_section.h"
#include "query/indexed_answer.h"
#include "query/search_box.h"

namespace wayfarlex::testing {
namespace {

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
  for (const FileCase& f :
       {FileCase{301, 300}, FileCase{302, 2000, 0, 512}, FileCase{303, 5000, 0.85}}) {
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

}  // namespace
}  // namespace wayfarlex::testing
