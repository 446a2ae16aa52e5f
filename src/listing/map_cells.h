#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "listing/map_cell_grid.h"
#include "listing/map_cells_format.h"
#include "listing/sidecar_section.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// The map-cell section of a sidecar, read: the listings of the cells a box touches, and the
// odd ones (coordinates that cannot be read, or that no cell holds) that every box judges.
// Whatever its bytes, it checks each table and block before it trusts it, then its bounds;
// anything damaged reads as nothing, and the caller falls back to the columns.
class MapCells {
 public:
  // One listing of a cell: its place lies in [latLow, latHigh) x [lonLow, lonHigh).
  struct Listing {
    int32_t number;
    std::array<uint8_t, 3> subjects;
    double latLow;
    double latHigh;
    double lonLow;
    double lonHigh;
  };
  struct OddListing {
    int32_t number;
    std::array<uint8_t, 3> subjects;
    uint8_t flags;  // kCoordinatesFail
    float latitude;
    float longitude;
  };
  // The blocks of the cells that a box touches, and how many listings they hold.
  struct Blocks {
    struct Block {
      CellEntry entry;
      uint64_t end;    // where its bytes end
      uint32_t index;  // its place in the directory
      int32_t row;
    };
    std::vector<Block> blocks;
    int64_t listings = 0;
  };

  // The section at `span` of the sidecar `file` (kept open by its owner while this is used),
  // made for `listingCount` listings; nothing when it does not pass its checks.
  static std::optional<MapCells> open(const RandomFile& file, SidecarSectionSpan span,
                                      int32_t listingCount);

  int32_t listingCount() const { return trailer_.listingCount; }
  uint32_t oddCount() const { return trailer_.oddCount; }

  // Each of the three reads a piece at a time; `goOn`, when given, is asked before each read
  // after the first, and false stops the work as damage does.
  //
  // The blocks of every cell that can hold a place strictly inside latMin < lat < latMax,
  // lonMin < lon < lonMax (west longitude); none for a box with no inside. Nothing when a
  // directory they need is damaged.
  std::optional<Blocks> blocksIn(float latMin, float latMax, float lonMin, float lonMax,
                                 const std::function<bool()>& goOn = {}) const;
  // Each block's listings, ascending within it; false when one cannot be read or is damaged.
  bool visit(const Blocks& blocks, const std::function<void(std::span<const Listing>)>& each,
             const std::function<bool()>& goOn = {}) const;
  // The odd listings in order of number, a block at a time, until `each` returns false; false
  // when a block cannot be read or is damaged.
  bool visitOdd(const std::function<bool(std::span<const OddListing>)>& each,
                const std::function<bool()>& goOn = {}) const;

 private:
  MapCells(const RandomFile& file, SidecarSectionSpan span, const MapCellsTrailer& trailer,
           std::vector<RowEntry> rows, std::vector<OddEntry> odd);
  bool readSection(uint64_t offset, std::span<uint8_t> out) const;
  // The listings of a block whose bytes passed their check into listings_; false when they do
  // not hold what a block holds.
  bool decodeCell(const Blocks::Block& block, std::span<const uint8_t> bytes) const;

  const RandomFile* file_;
  SidecarSectionSpan span_;
  MapCellsTrailer trailer_;
  MapCellGrid grid_;
  std::vector<RowEntry> rows_;
  std::vector<OddEntry> odd_;
  // A block's listings as decoded, kept for the next block.
  mutable std::vector<int32_t> numbers_;
  mutable std::vector<Listing> listings_;
};

}  // namespace wayfarlex
