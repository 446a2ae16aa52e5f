/*
 * Turns listings fed in number order into a section laid out by map cell, holding at most a run of
 * places in memory. add sends a listing either to the current run, as a cell number with its
 * quanta, or to the odd block being filled. A full run is sorted and spilled; finish merges the
 * spilled runs, or sorts the only one in memory, and feeds CellWriter, which writes blocks as the
 * cells go by. The odd blocks, directory, tables and trailer follow. Listings must come with
 * ascending numbers, and finish comes once, after the last.
 */
#include "listing/map_cells_builder.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

#include "listing/listing_index.h"
#include "listing/varint.h"

namespace wayfarlex {
namespace {

// The elements' memory as it stands, so a struct written this way names its filler (the zero
// fields) rather than leaving padding of unset bytes. The span lasts only until the vector
// changes.
template <class T>
std::span<const uint8_t> bytesOf(const std::vector<T>& values) {
  return {reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)};
}

template <class T>
void appendValue(std::vector<uint8_t>& out, const T& value) {
  const auto* at = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), at, at + sizeof value);
}

// The number breaks ties because the merge's heap is not stable: a cell spread over several runs
// must still come out ascending.
bool cellOrder(const MapCellsBuilder::Placed& a, const MapCellsBuilder::Placed& b) {
  return a.cell != b.cell ? a.cell < b.cell : a.number < b.number;
}

// Sorts places by cell, each cell's in the order they came (of their numbers): two stable passes
// of 12 bits over cells below 2^24, far quicker than comparing.
void sortByCell(std::vector<MapCellsBuilder::Placed>& places,
                std::vector<MapCellsBuilder::Placed>& scratch) {
  // Two 12-bit digits reach only 24 bits, and higher bits would go unsorted. With 97,200 square
  // degrees, 13 cells a degree still fit (16,426,800) and 14 do not.
  static_assert(int64_t{180} * 540 * kCellsPerDegree * kCellsPerDegree <= int64_t{1} << 24);
  constexpr uint32_t kDigits = 1U << 12;
  scratch.resize(places.size());
  for (const int shift : {0, 12}) {
    // Counts sit one slot up, so after summing, starts[d] is the first output slot for digit d.
    // Digits 2, 0, 2 give starts 0, 1, 1, 3: the 0 goes to slot 0, the 2s to slots 1 and 2.
    std::vector<size_t> starts(kDigits + 1);
    for (const MapCellsBuilder::Placed& place : places) {
      ++starts[((place.cell >> shift) & (kDigits - 1)) + 1];
    }
    for (uint32_t d = 0; d < kDigits; ++d) starts[d + 1] += starts[d];
    for (const MapCellsBuilder::Placed& place : places) {
      scratch[starts[(place.cell >> shift) & (kDigits - 1)]++] = place;
    }
    // After the second swap the sorted places are back in `places`.
    places.swap(scratch);
  }
}

// Bytes copied from a spill file to the section a piece at a time.
constexpr size_t kCopyBytes = size_t{1} << 20;
// Places read back from each sorted run at a time while merging.
constexpr size_t kMergeBatch = 4096;

}  // namespace

// Groups the places, sorted by cell, into blocks of one cell each and writes them out, with the
// directory and the row table that find them.
class MapCellsBuilder::CellWriter {
 public:
  CellWriter(SidecarSectionOutput& out, int32_t columns) : out_(out), columns_(columns) {}

  // Places must arrive in cellOrder, as only a change from the current cell ends a block early. A
  // cell of 40,000 listings becomes blocks of 16,384, 16,384 and 7,232.
  void put(const Placed& place) {
    if (!group_.empty() &&
        (place.cell != group_.front().cell || group_.size() == kCellBlockListings)) {
      endBlock();
    }
    group_.push_back(place);
  }

  // Ends the last block; the directory and the row table are then complete.
  void close() {
    if (!group_.empty()) endBlock();
    // The closing entry gives the last row its end, so this must run before anything else is
    // appended to the section.
    rows_.push_back(RowEntry{static_cast<uint32_t>(directory_.size()), 0, out_.written(), 0});
    for (size_t r = 0; r + 1 < rows_.size(); ++r) {
      const auto first = static_cast<ptrdiff_t>(rows_[r].firstCell);
      const auto end = static_cast<ptrdiff_t>(rows_[r + 1].firstCell);
      const std::vector<CellEntry> entries(directory_.begin() + first, directory_.begin() + end);
      // Seeded with the row's number in the grid, so one row's directory does not pass for
      // another's.
      rows_[r].directoryCheck = sidecarCheckOf(
          bytesOf(entries), kCellDirectorySeed + static_cast<uint64_t>(firstRow_) + r);
    }
  }

  const std::vector<CellEntry>& directory() const { return directory_; }
  const std::vector<RowEntry>& rows() const { return rows_; }
  int32_t firstRow() const { return firstRow_; }

 private:
  void endBlock() {
    const uint32_t cell = group_.front().cell;
    const auto row = static_cast<int32_t>(cell / static_cast<uint32_t>(columns_));
    if (rows_.empty()) firstRow_ = row;
    // Rows without listings get entries too, so a row is found by subtracting firstRow_. After row
    // 10, a block in row 13 adds 11, 12 and 13; the first two start where 13 does and so are
    // empty. This precedes the append, while written() is still the block's start.
    while (firstRow_ + static_cast<int32_t>(rows_.size()) <= row) {
      rows_.push_back(RowEntry{static_cast<uint32_t>(directory_.size()), 0, out_.written(), 0});
    }
    bytes_.clear();
    // Starting from 0 makes the first step the number itself: 7, 9, 20 are stored as 7, 2, 11.
    int32_t before = 0;
    for (const Placed& place : group_) {
      appendVarint(bytes_, static_cast<uint32_t>(place.number - before));
      before = place.number;
    }
    for (const Placed& place : group_) appendValue(bytes_, place.subjects);
    for (const Placed& place : group_) {
      // Each quantum must fit 12 bits. Latitude 0x123 and longitude 0xABC make 0xABC123, stored as
      // 23 C1 AB.
      const uint32_t quanta = uint32_t{place.latQuantum} | (uint32_t{place.lonQuantum} << 12);
      bytes_.push_back(static_cast<uint8_t>(quanta));
      bytes_.push_back(static_cast<uint8_t>(quanta >> 8));
      bytes_.push_back(static_cast<uint8_t>(quanta >> 16));
    }
    const uint64_t offset = out_.written();
    // The check's seed is the block's place in the directory, so it is taken before the entry is
    // pushed.
    const CellEntry entry{static_cast<uint16_t>(cell % static_cast<uint32_t>(columns_)), 0,
                          static_cast<uint32_t>(group_.size()), offset,
                          sidecarCheckOf(bytes_, kCellBlockSeed + directory_.size())};
    out_.append(bytes_);
    directory_.push_back(entry);
    group_.clear();
  }

  SidecarSectionOutput& out_;
  int32_t columns_;
  std::vector<Placed> group_;
  std::vector<uint8_t> bytes_;
  std::vector<CellEntry> directory_;
  std::vector<RowEntry> rows_;  // from firstRow_
  int32_t firstRow_ = 0;
};

// A run of 0 would never match the size test in add, so it is raised to 1. The reserve is capped
// so that a small section does not claim a whole run at once.
MapCellsBuilder::MapCellsBuilder(std::filesystem::path scratchFolder, size_t runListings)
    : scratchFolder_(std::move(scratchFolder)), runListings_(std::max<size_t>(runListings, 1)) {
  run_.reserve(std::min(runListings_, size_t{1} << 16));
}

void MapCellsBuilder::add(int32_t n, const IndexEntry& entry,
                          std::span<const uint8_t, kIndexNameBytes> /*storedName*/) {
  listings_ = n;
  const uint16_t subjects = packSubjects(entry.subjects);
  // A listing whose coordinates failed is never put to the grid; it joins those the grid has no
  // cell for.
  const std::optional<CellPlace> place = (entry.flags & kCoordinatesFail) != 0
                                             ? std::nullopt
                                             : grid_.place(entry.latitude, entry.longitude);
  if (!place) {
    odd_.push_back(Odd{n, subjects, entry.flags, entry.latitude, entry.longitude});
    if (odd_.size() == kOddBlockListings) endOddBlock();
    return;
  }
  // Rows are the high part of the number, so sorting by cell gives row by row, then column by
  // column.
  const auto cell = static_cast<uint32_t>(place->row) * static_cast<uint32_t>(grid_.lon.cells()) +
                    static_cast<uint32_t>(place->col);
  run_.push_back(Placed{cell, n, subjects, place->latQuantum, place->lonQuantum, 0});
  if (run_.size() == runListings_) spillRun();
}

void MapCellsBuilder::spillRun() {
  if (run_.empty()) return;
  sortByCell(run_, scratch_);
  // Created only when a run first fills; finish takes its presence as the sign that a merge is
  // needed.
  if (!runs_) runs_.emplace(scratchFolder_);
  runs_->append(bytesOf(run_));
  runEnds_.push_back(runs_->size() / sizeof(Placed));
  run_.clear();
}

void MapCellsBuilder::endOddBlock() {
  if (odd_.empty()) return;
  const size_t start = oddBytes_.size();
  int32_t before = 0;
  for (const Odd& odd : odd_) {
    appendVarint(oddBytes_, static_cast<uint32_t>(odd.number - before));
    before = odd.number;
  }
  for (const Odd& odd : odd_) appendValue(oddBytes_, odd.subjects);
  for (const Odd& odd : odd_) oddBytes_.push_back(odd.flags);
  for (const Odd& odd : odd_) appendValue(oddBytes_, odd.latitude);
  for (const Odd& odd : odd_) appendValue(oddBytes_, odd.longitude);
  // Taken after the last append, since growth may move the bytes, and used before they are
  // cleared.
  const std::span<const uint8_t> block = std::span<const uint8_t>(oddBytes_).subspan(start);
  const uint64_t spilled = oddSpill_ ? oddSpill_->size() : 0;
  oddTable_.push_back(OddEntry{spilled + start, static_cast<uint32_t>(odd_.size()),
                               static_cast<uint32_t>(block.size()),
                               sidecarCheckOf(block, kOddBlockSeed + oddTable_.size())});
  oddCount_ += static_cast<uint32_t>(odd_.size());
  odd_.clear();
  // Spilling happens only between blocks, so spilled size plus start stays each block's distance
  // from the first.
  if (oddBytes_.size() >= kCopyBytes) {
    if (!oddSpill_) oddSpill_.emplace(scratchFolder_);
    oddSpill_->append(oddBytes_);
    oddBytes_.clear();
  }
}

void MapCellsBuilder::mergeRuns(CellWriter& writer) {
  struct Source {
    uint64_t next;  // the next place to read back
    uint64_t end;
    std::vector<Placed> batch;
    size_t at = 0;
  };
  std::vector<Source> sources;
  uint64_t start = 0;
  for (const uint64_t end : runEnds_) {
    sources.push_back(Source{start, end, {}, 0});
    start = end;
  }
  const auto refill = [this](Source& source) {
    const auto count =
        static_cast<size_t>(std::min<uint64_t>(kMergeBatch, source.end - source.next));
    source.batch.resize(count);
    runs_->readExactly(source.next * sizeof(Placed),
                       {reinterpret_cast<uint8_t*>(source.batch.data()), count * sizeof(Placed)});
    source.next += count;
    source.at = 0;
  };
  // priority_queue keeps the greatest on top, so the order is reversed to give the smallest place.
  // It reads each source's current place, so a source must be off the heap while `at` moves or its
  // batch is refilled.
  const auto later = [&sources](size_t a, size_t b) {
    return cellOrder(sources[b].batch[sources[b].at], sources[a].batch[sources[a].at]);
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
  for (size_t s = 0; s < sources.size(); ++s) {
    refill(sources[s]);
    if (!sources[s].batch.empty()) heap.push(s);
  }
  while (!heap.empty()) {
    const size_t s = heap.top();
    heap.pop();
    Source& source = sources[s];
    writer.put(source.batch[source.at]);
    if (++source.at == source.batch.size()) {
      // A run read to its end is not pushed back, and the merge ends when none is left.
      if (source.next == source.end) continue;
      refill(source);
    }
    heap.push(s);
  }
}

void MapCellsBuilder::finish(SidecarSectionOutput& out) {
  endOddBlock();
  CellWriter writer(out, grid_.lon.cells());
  if (runs_) {
    // The partly filled last run is spilled as well, so the merge reads every place from one file.
    spillRun();
    runs_->flush();
    mergeRuns(writer);
  } else {
    sortByCell(run_, scratch_);
    for (const Placed& place : run_) writer.put(place);
  }
  run_ = {};
  scratch_ = {};
  writer.close();

  const uint64_t oddStart = out.written();
  if (oddSpill_) {
    oddSpill_->flush();
    std::vector<uint8_t> chunk;
    for (uint64_t done = 0; done < oddSpill_->size();) {
      chunk.resize(static_cast<size_t>(std::min<uint64_t>(kCopyBytes, oddSpill_->size() - done)));
      oddSpill_->readExactly(done, chunk);
      out.append(chunk);
      done += chunk.size();
    }
  }
  // The blocks still in memory were encoded after the spilled ones, so they follow them, as the
  // table's offsets assume.
  out.append(oddBytes_);
  // Offsets become the section's own here, before the table is written and checked.
  for (OddEntry& entry : oddTable_) entry.offset += oddStart;

  MapCellsTrailer trailer{};
  trailer.magic = kMapCellsMagic;
  trailer.cellsPerDegree = static_cast<uint32_t>(grid_.lat.perDegree);
  trailer.quanta = kCellQuanta;
  trailer.listingCount = listings_;
  trailer.firstRow = writer.firstRow();
  // The closing entry is not a row; with no placed listings it stands alone and the count is 0.
  trailer.rowCount = static_cast<int32_t>(writer.rows().size()) - 1;
  trailer.cellEntries = static_cast<uint32_t>(writer.directory().size());
  trailer.oddBlocks = static_cast<uint32_t>(oddTable_.size());
  trailer.oddCount = oddCount_;
  trailer.directoryOffset = out.written();
  out.append(bytesOf(writer.directory()));
  trailer.rowTableOffset = out.written();
  out.append(bytesOf(writer.rows()));
  trailer.oddTableOffset = out.written();
  out.append(bytesOf(oddTable_));
  trailer.rowTableCheck = sidecarCheckOf(bytesOf(writer.rows()), kCellTableSeed);
  trailer.oddTableCheck = sidecarCheckOf(bytesOf(oddTable_), kCellTableSeed + 1);
  std::vector<uint8_t> bytes;
  appendValue(bytes, trailer);
  // The check covers the bytes before its own field, so the trailer is serialized once to compute
  // it and again with it filled in.
  trailer.trailerCheck =
      sidecarCheckOf(std::span<const uint8_t>(bytes).first(offsetof(MapCellsTrailer, trailerCheck)),
                     kCellTableSeed + 2);
  bytes.clear();
  appendValue(bytes, trailer);
  out.append(bytes);
}

}  // namespace wayfarlex
