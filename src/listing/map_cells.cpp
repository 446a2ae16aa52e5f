/*
 * Reads a map-cell section lying inside a larger file. open() checks the trailer, then the row and
 * odd tables, and keeps these in memory; directory entries and blocks are read when asked for. A
 * box search takes two calls: blocksIn() turns the edges into rows and columns and lists the
 * blocks there, and visit() reads and decodes them. visitOdd() walks the separately stored
 * listings that carry exact coordinates. Stored checks are compared before the data is decoded,
 * and damage is reported as an empty result or false rather than by an exception.
 */
#include "listing/map_cells.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "listing/listing_index.h"
#include "listing/varint.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// Lets readSection fill a vector in place. The vector must have its final size beforehand, as that
// size sets how many bytes are read.
template <class T>
std::span<uint8_t> writableBytes(std::vector<T>& values) {
  return {reinterpret_cast<uint8_t*>(values.data()), values.size() * sizeof(T)};
}

template <class T>
std::span<const uint8_t> bytesOf(const std::vector<T>& values) {
  return {reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)};
}

// Copies the value out because it may lie at any address: the arrays in a block follow numbers of
// varying length, so a cast pointer could be misaligned. The caller makes sure the bytes are
// there.
template <class T>
T valueAt(std::span<const uint8_t> bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The most bytes of adjacent blocks read at once.
constexpr uint64_t kLongestRead = uint64_t{256} << 10;

// The listing numbers at the start of a block: ascending, from above `after`, at most `last`.
bool readNumbers(std::span<const uint8_t> bytes, size_t& at, uint32_t count, int32_t after,
                 int32_t last, std::span<int32_t> out) {
  // Numbers are stored as steps from the one before, the first as a step from 0: steps 5, 3, 1
  // give 5, 8, 9. The sum is 64 bits wide, so a large step cannot wrap past the range test below.
  int64_t number = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<uint32_t> step = readVarint(bytes, at);
    // A step of 0 would repeat a listing. For the first number the range test catches it, as after
    // is not negative in either caller.
    if (!step || (i > 0 && *step == 0)) return false;
    number += *step;
    if (number <= after || number > last) return false;
    out[i] = static_cast<int32_t>(number);
  }
  return true;
}

}  // namespace

MapCells::MapCells(const RandomFile& file, SidecarSectionSpan span, const MapCellsTrailer& trailer,
                   std::vector<RowEntry> rows, std::vector<OddEntry> odd)
    : file_(&file), span_(span), trailer_(trailer), rows_(std::move(rows)), odd_(std::move(odd)) {}

bool MapCells::readSection(uint64_t offset, std::span<uint8_t> out) const {
  // The offset is tested first so that the subtraction cannot wrap. With a length of 100 and an
  // offset of 90, 20 bytes are refused because only 10 remain.
  if (offset > span_.length || out.size() > span_.length - offset) return false;
  try {
    // A short read counts as a failure, just like an error thrown by the file.
    return file_->readAt(span_.offset + offset, out) == out.size();
  } catch (const RuntimeError&) {
    return false;
  }
}

std::optional<MapCells> MapCells::open(const RandomFile& file, SidecarSectionSpan span,
                                       int32_t listingCount) {
  MapCellsTrailer trailer{};
  if (span.length < sizeof trailer) return std::nullopt;
  // Made with an empty trailer and no tables just to use readSection; the real ones are moved in
  // at the end, once they have passed every test.
  MapCells cells(file, span, trailer, {}, {});
  // The trailer is the last thing in the section, so the length alone finds it. The size test
  // above keeps this subtraction from wrapping.
  const uint64_t trailerAt = span.length - sizeof trailer;
  if (!cells.readSection(trailerAt, {reinterpret_cast<uint8_t*>(&trailer), sizeof trailer})) {
    return std::nullopt;
  }
  // The check covers the trailer's bytes up to the check field itself.
  const std::span<const uint8_t> trailerBytes(reinterpret_cast<const uint8_t*>(&trailer),
                                              offsetof(MapCellsTrailer, trailerCheck));
  // The check first; then what the numbers must be for the tables to lie where they say.
  if (trailer.magic != kMapCellsMagic ||
      sidecarCheckOf(trailerBytes, kCellTableSeed + 2) != trailer.trailerCheck) {
    return std::nullopt;
  }
  const MapCellGrid grid;
  // The table has one entry more than there are rows; the extra one closes the last row.
  const uint64_t rowsLength =
      (uint64_t{static_cast<uint32_t>(trailer.rowCount)} + 1) * sizeof(RowEntry);
  // Directory, row table, odd table and trailer must follow one another without a gap. An unsigned
  // difference taken here from offsets in the wrong order may wrap, but the comparison after it
  // refuses that case. The row count is compared with the rows left above firstRow, so no sum can
  // overflow: of 1440 rows, a first row of 1000 leaves at most 440.
  if (trailer.cellsPerDegree != static_cast<uint32_t>(kCellsPerDegree) ||
      trailer.quanta != static_cast<uint32_t>(kCellQuanta) ||
      trailer.listingCount != listingCount || trailer.firstRow < 0 || trailer.rowCount < 0 ||
      trailer.firstRow > grid.lat.cells() ||
      trailer.rowCount > grid.lat.cells() - trailer.firstRow ||
      trailer.directoryOffset > trailerAt ||
      uint64_t{trailer.cellEntries} * sizeof(CellEntry) !=
          trailer.rowTableOffset - trailer.directoryOffset ||
      trailer.rowTableOffset < trailer.directoryOffset ||
      trailer.oddTableOffset < trailer.rowTableOffset ||
      trailer.oddTableOffset - trailer.rowTableOffset != rowsLength ||
      trailerAt < trailer.oddTableOffset ||
      trailerAt - trailer.oddTableOffset != uint64_t{trailer.oddBlocks} * sizeof(OddEntry)) {
    return std::nullopt;
  }
  // Allocated only now, when both counts are known to fit the grid and the section's length; a
  // damaged count cannot ask for a huge table.
  std::vector<RowEntry> rows(static_cast<size_t>(trailer.rowCount) + 1);
  std::vector<OddEntry> odd(trailer.oddBlocks);
  // Each table is checked with its own seed, so one table's bytes do not pass for the other's.
  if (!cells.readSection(trailer.rowTableOffset, writableBytes(rows)) ||
      sidecarCheckOf(bytesOf(rows), kCellTableSeed) != trailer.rowTableCheck ||
      !cells.readSection(trailer.oddTableOffset, writableBytes(odd)) ||
      sidecarCheckOf(bytesOf(odd), kCellTableSeed + 1) != trailer.oddTableCheck) {
    return std::nullopt;
  }
  // The rows' entries and blocks in order, within the directory and the blocks' bytes.
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    // blocksIn subtracts neighbouring firstCell values to size its buffer, and an unsigned
    // difference would wrap if they ever fell.
    if (rows[r].firstCell > rows[r + 1].firstCell || rows[r].dataStart > rows[r + 1].dataStart) {
      return std::nullopt;
    }
  }
  // Starting at 0 and ending at the entry count means that no directory entry lies outside the
  // rows.
  if (rows.front().firstCell != 0 || rows.back().firstCell != trailer.cellEntries ||
      rows.back().dataStart > trailer.directoryOffset) {
    return std::nullopt;
  }
  uint64_t oddListings = 0;
  for (const OddEntry& entry : odd) {
    // visitOdd relies on the count not being 0 when it takes a block's last number.
    if (entry.count == 0 || entry.count > kOddBlockListings ||
        entry.offset > trailer.directoryOffset ||
        entry.length > trailer.directoryOffset - entry.offset) {
      return std::nullopt;
    }
    oddListings += entry.count;
  }
  if (oddListings != trailer.oddCount) return std::nullopt;
  cells.trailer_ = trailer;
  cells.rows_ = std::move(rows);
  cells.odd_ = std::move(odd);
  return cells;
}

std::optional<MapCells::Blocks> MapCells::blocksIn(float latMin, float latMax, float lonMin,
                                                   float lonMax,
                                                   const std::function<bool()>& goOn) const {
  Blocks found;
  // No inside (NaN edges too): no cell is read.
  if (!(latMin < latMax && lonMin < lonMax)) return found;
  // A box wholly off the grid ends here. The cell lookups below clamp to the grid, so it would
  // otherwise be given the cells along the edge.
  if (!(latMax > grid_.lat.origin && latMin < grid_.lat.end && lonMax > grid_.lon.origin &&
        lonMin < grid_.lon.end)) {
    return found;
  }
  // The box's rows are cut to those the table holds; if none are left, lastRow is below firstRow
  // and the loop does not run. Latitudes 40.05 to 41.05 give rows 1040 to 1048, as (40.05 + 90) *
  // 8 = 1040.4 and (41.05 + 90) * 8 = 1048.4.
  const int32_t firstRow = std::max(grid_.lat.firstCellAbove(latMin), trailer_.firstRow);
  const int32_t lastRow =
      std::min(grid_.lat.lastCellBelow(latMax), trailer_.firstRow + trailer_.rowCount - 1);
  const auto firstCol = static_cast<uint16_t>(grid_.lon.firstCellAbove(lonMin));
  const auto lastCol = static_cast<uint16_t>(grid_.lon.lastCellBelow(lonMax));
  std::vector<CellEntry> entries;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const RowEntry& here = rows_[static_cast<size_t>(row - trailer_.firstRow)];
    const RowEntry& next = rows_[static_cast<size_t>(row - trailer_.firstRow) + 1];
    entries.resize(next.firstCell - here.firstCell);
    if (entries.empty()) continue;
    // goOn is asked between rows, before a read, and not for the first row. A stop gives the same
    // empty result as damage, so the caller must remember which it was.
    if (row > firstRow && goOn && !goOn()) return std::nullopt;
    // The row number is part of the seed, so the entries of another row fail the check even when
    // they are intact.
    if (!readSection(trailer_.directoryOffset + uint64_t{here.firstCell} * sizeof(CellEntry),
                     writableBytes(entries)) ||
        sidecarCheckOf(bytesOf(entries), kCellDirectorySeed + static_cast<uint64_t>(row)) !=
            here.directoryCheck) {
      return std::nullopt;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      const CellEntry& entry = entries[i];
      // A block's end is not stored: it is the next entry's offset, or the next row's dataStart
      // for the last one. Requiring each offset to lie below its end therefore also keeps the
      // blocks in ascending order.
      const uint64_t end = i + 1 < entries.size() ? entries[i + 1].offset : next.dataStart;
      // In order within the row, and within its bytes.
      if (entry.col >= grid_.lon.cells() || (i > 0 && entry.col < entries[i - 1].col) ||
          entry.offset < here.dataStart || entry.offset >= end || entry.count == 0 ||
          entry.count > kCellBlockListings) {
        return std::nullopt;
      }
      // Columns are filtered only after the tests above, so a bad entry outside the box still
      // fails the search. Equal columns in a row are allowed, which lets one cell have several
      // blocks.
      if (entry.col < firstCol || entry.col > lastCol) continue;
      // The index counts from the start of the whole directory, not of the row, because visit uses
      // it to seed the block's check.
      found.blocks.push_back(
          Blocks::Block{entry, end, here.firstCell + static_cast<uint32_t>(i), row});
      // Counts whole blocks, so it includes listings of the edge cells that lie outside the box.
      found.listings += entry.count;
    }
  }
  return found;
}

// A block holds the numbers, then two bytes of subjects for each listing, then three bytes of
// quanta for each. The results go to numbers_ and listings_, which every call overwrites, so one
// MapCells cannot serve two visits at the same time.
bool MapCells::decodeCell(const Blocks::Block& block, std::span<const uint8_t> bytes) const {
  const uint32_t count = block.entry.count;
  numbers_.resize(count);
  size_t at = 0;
  if (!readNumbers(bytes, at, count, 0, trailer_.listingCount, numbers_) ||
      bytes.size() - at != size_t{count} * kCellListingBytes) {
    return false;
  }
  const size_t quantaAt = at + size_t{count} * 2;
  const int64_t rowQuanta = int64_t{block.row} * kCellQuanta;
  const int64_t colQuanta = int64_t{block.entry.col} * kCellQuanta;
  listings_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto subjects = valueAt<uint16_t>(bytes, at + size_t{i} * 2);
    // Three codes below 20 pack into a number below 8000. Codes 3, 7, 0 are stored as 3 + 7 * 20 =
    // 143.
    if (subjects >= kPackedSubjectsEnd) return false;
    const uint8_t* q = bytes.data() + quantaAt + size_t{i} * 3;
    // Two 12-bit quanta share three bytes, lowest byte first, with the latitude in the low half.
    // Bytes 34 12 AB (hex) make AB1234: latitude 234, longitude AB1.
    const uint32_t quanta = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16);
    const int64_t lat = rowQuanta + (quanta & 0xFFFU);
    const int64_t lon = colQuanta + (quanta >> 12);
    // The exact coordinate is not kept here, only the quantum it lies in: from the first bound up
    // to but not including the second, 1/32768 of a degree apart.
    listings_[i] = Listing{numbers_[i],           unpackSubjects(subjects), grid_.lat.at(lat),
                           grid_.lat.at(lat + 1), grid_.lon.at(lon),        grid_.lon.at(lon + 1)};
  }
  return true;
}

// False can come after some blocks have already been handed out, so the caller must not take what
// it has gathered by then as complete.
bool MapCells::visit(const Blocks& blocks,
                     const std::function<void(std::span<const Listing>)>& each,
                     const std::function<bool()>& goOn) const {
  std::vector<uint8_t> bytes;
  for (size_t b = 0; b < blocks.blocks.size();) {
    // The blocks that follow one another in the file are read at once, up to a size that keeps
    // the time between two reads short on slow storage.
    size_t end = b + 1;
    // A block left out by the column filter breaks the run, as its bytes lie between two wanted
    // ones. The first block is taken whatever its size; the limit applies only to adding more.
    while (end < blocks.blocks.size() &&
           blocks.blocks[end].entry.offset == blocks.blocks[end - 1].end &&
           blocks.blocks[end].end - blocks.blocks[b].entry.offset <= kLongestRead) {
      ++end;
    }
    if (b > 0 && goOn && !goOn()) return false;
    const uint64_t first = blocks.blocks[b].entry.offset;
    bytes.resize(static_cast<size_t>(blocks.blocks[end - 1].end - first));
    if (!readSection(first, bytes)) return false;
    for (; b < end; ++b) {
      const Blocks::Block& block = blocks.blocks[b];
      const std::span<const uint8_t> here = std::span<const uint8_t>(bytes).subspan(
          static_cast<size_t>(block.entry.offset - first),
          static_cast<size_t>(block.end - block.entry.offset));
      if (sidecarCheckOf(here, kCellBlockSeed + block.index) != block.entry.check ||
          !decodeCell(block, here)) {
        return false;
      }
      // The span points into listings_ and holds only until the next block is decoded; a caller
      // that needs the listings longer must copy them.
      each(listings_);
    }
  }
  return true;
}

bool MapCells::visitOdd(const std::function<bool(std::span<const OddListing>)>& each,
                        const std::function<bool()>& goOn) const {
  std::vector<uint8_t> bytes;
  std::vector<int32_t> numbers;
  std::vector<OddListing> listings;
  // Carries the last number from block to block, so numbers must ascend through all the odd blocks
  // and a listing cannot appear twice.
  int32_t before = 0;
  for (size_t b = 0; b < odd_.size(); ++b) {
    if (b > 0 && goOn && !goOn()) return false;
    const OddEntry& entry = odd_[b];
    bytes.resize(entry.length);
    if (!readSection(entry.offset, bytes) ||
        sidecarCheckOf(bytes, kOddBlockSeed + b) != entry.check) {
      return false;
    }
    numbers.resize(entry.count);
    size_t at = 0;
    if (!readNumbers(bytes, at, entry.count, before, trailer_.listingCount, numbers) ||
        bytes.size() - at != size_t{entry.count} * kOddListingBytes) {
      return false;
    }
    before = numbers.back();
    // Each kind of value has its own array. With 10 listings the flags start 20 bytes after the
    // subjects, the latitudes 30 and the longitudes 70.
    const size_t flagsAt = at + size_t{entry.count} * 2;
    const size_t latAt = flagsAt + entry.count;
    const size_t lonAt = latAt + size_t{entry.count} * 4;
    listings.resize(entry.count);
    for (uint32_t i = 0; i < entry.count; ++i) {
      const auto subjects = valueAt<uint16_t>(bytes, at + size_t{i} * 2);
      if (subjects >= kPackedSubjectsEnd) return false;
      listings[i] = OddListing{numbers[i], unpackSubjects(subjects), bytes[flagsAt + i],
                               valueAt<float>(bytes, latAt + size_t{i} * 4),
                               valueAt<float>(bytes, lonAt + size_t{i} * 4)};
    }
    // When each returns false the caller has seen enough, and the result is still true; a stop
    // through goOn returns false, as damage does.
    if (!each(listings)) break;
  }
  return true;
}

}  // namespace wayfarlex
