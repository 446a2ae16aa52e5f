#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "listing/listing_index.h"
#include "listing/map_cell_grid.h"
#include "listing/map_cells_format.h"
#include "listing/sidecar_section.h"
#include "listing/spill_file.h"

namespace wayfarlex {

// Builds the map-cell section (the layout is in map_cells_format.h). The listings come in
// order of their numbers and leave in order of their cells, so their places are sorted a run at
// a time in memory and, past one run, merged from a temporary file: memory stays at a run and
// the directory, whatever the count.
class MapCellsBuilder final : public SidecarSectionBuilder {
 public:
  static constexpr size_t kRunListings = size_t{1} << 19;  // 8 MB of places, and as much to sort

  // Its temporary files go in `scratchFolder`.
  explicit MapCellsBuilder(std::filesystem::path scratchFolder, size_t runListings = kRunListings);

  SidecarSectionKind kind() const override { return SidecarSectionKind::kMapCells; }
  void add(int32_t n, const IndexEntry& entry,
           std::span<const uint8_t, kIndexNameBytes> storedName) override;
  void finish(SidecarSectionOutput& out) override;

  // A listing's place, in the order the section keeps them.
  struct Placed {
    uint32_t cell;  // row * columns + column
    int32_t number;
    uint16_t subjects;
    uint16_t latQuantum;
    uint16_t lonQuantum;
    uint16_t zero;
  };

 private:
  class CellWriter;
  void spillRun();
  void endOddBlock();
  void mergeRuns(CellWriter& writer);

  MapCellGrid grid_;
  std::filesystem::path scratchFolder_;
  size_t runListings_;
  int32_t listings_ = 0;
  std::vector<Placed> run_;
  std::vector<Placed> scratch_;
  // The sorted runs spilled so far, one after another, and where each ends (in places).
  std::optional<SpillFile> runs_;
  std::vector<uint64_t> runEnds_;
  // The odd listings of the block being filled, the blocks encoded since the last spill, and
  // those spilled; the table's offsets count from the first odd block.
  struct Odd {
    int32_t number;
    uint16_t subjects;
    uint8_t flags;
    float latitude;
    float longitude;
  };
  std::vector<Odd> odd_;
  std::vector<uint8_t> oddBytes_;
  std::optional<SpillFile> oddSpill_;
  std::vector<OddEntry> oddTable_;
  uint32_t oddCount_ = 0;
};

}  // namespace wayfarlex
