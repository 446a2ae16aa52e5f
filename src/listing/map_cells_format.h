#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wayfarlex {

// The map-cell section of a sidecar, little-endian, in the order it is written (its builder
// streams, so what depends on the whole comes last):
//   the cells' blocks, row by row from the south and west to east within a row;
//   the odd listings' blocks: those whose coordinates cannot be read, or that no cell holds;
//   the directory: a CellEntry for each block of a cell, in the cells' order;
//   the row table: a RowEntry for each row from firstRow, and one more that ends the last;
//   the odd table: an OddEntry for each odd block;
//   the trailer.
// A cell's block: its listing numbers (the first, then each one's step from the one before, as
// LEB128), its listings' packed subject codes (two bytes each), then their quanta (three bytes
// each: latitude in the low 12 bits, longitude in the high). An odd block: the numbers as in a
// cell, the packed subjects, a flags byte each (kCoordinatesFail), then each one's latitude and
// longitude as floats. Every block, the directory of each row and each table has a check.
inline constexpr std::array<char, 8> kMapCellsMagic = {'W', 'F', 'X', 'C', 'E', 'L', 'L', '1'};
// The most listings in one block: a crowded cell takes several, so no block is large to read.
inline constexpr uint32_t kCellBlockListings = 16384;
inline constexpr uint32_t kOddBlockListings = 4096;
inline constexpr size_t kCellListingBytes = 5;  // beside its number: subjects and quanta
inline constexpr size_t kOddListingBytes = 11;  // subjects, flags, two floats

struct CellEntry {
  uint16_t col;
  uint16_t zero;
  uint32_t count;
  uint64_t offset;  // in the section; the block ends where the next one starts
  uint64_t check;
};
static_assert(sizeof(CellEntry) == 24);

struct RowEntry {
  uint32_t firstCell;  // its first directory entry; the row's entries end at the next row's
  uint32_t zero;
  uint64_t dataStart;       // its first block's offset; the row's blocks end at the next row's
  uint64_t directoryCheck;  // of the row's directory entries
};
static_assert(sizeof(RowEntry) == 24);

struct OddEntry {
  uint64_t offset;
  uint32_t count;
  uint32_t length;
  uint64_t check;
};
static_assert(sizeof(OddEntry) == 24);

struct MapCellsTrailer {
  std::array<char, 8> magic;
  uint32_t cellsPerDegree;
  uint32_t quanta;
  int32_t listingCount;
  int32_t firstRow;
  int32_t rowCount;  // rows with a table entry: firstRow .. firstRow + rowCount - 1
  uint32_t cellEntries;
  uint32_t oddBlocks;
  uint32_t oddCount;
  uint64_t directoryOffset;
  uint64_t rowTableOffset;
  uint64_t oddTableOffset;
  uint64_t rowTableCheck;
  uint64_t oddTableCheck;
  uint64_t trailerCheck;  // of everything above
};
static_assert(sizeof(MapCellsTrailer) == 88);

// Seeds of the checks, so that no block passes for another kind's.
inline constexpr uint64_t kCellBlockSeed = uint64_t{3} << 40;
inline constexpr uint64_t kOddBlockSeed = uint64_t{4} << 40;
inline constexpr uint64_t kCellDirectorySeed = uint64_t{5} << 40;
inline constexpr uint64_t kCellTableSeed = uint64_t{6} << 40;

}  // namespace wayfarlex
