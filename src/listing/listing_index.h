#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// ROAMR.RLX, the column sidecar of a data file: a few bytes per listing with all that the
// geography search reads of it, so that a search reads 16 bytes a listing instead of 1009. The
// data tool writes it beside the file it builds; the program only reads it, and only when it
// matches the data file beside it (size, time of change, listing count, offset and a sample of
// the listings' bytes, with a check of the header); each block of entries carries a check of
// its own, and a block that fails it is read from the data file instead. Layout, little-endian:
// the header, one 64-bit check per block of kIndexBlockEntries entries, then the entries.
inline constexpr std::string_view kIndexFileName = "ROAMR.RLX";
inline constexpr int32_t kIndexBlockEntries = 4096;
inline constexpr size_t kIndexNameBytes = 40;

// One listing as the geography search sees it.
struct IndexEntry {
  float latitude;                   // as the search reads the field (0 when decoding it fails)
  float longitude;                  // west positive
  std::array<uint8_t, 3> subjects;  // each subject field's code (subjectCode), 0 for any other
  uint8_t state;                    // the state field's code (stateCode), 0 for any other
  uint8_t flags;                    // kCoordinatesFail
  std::array<uint8_t, 3> unused;
};
static_assert(sizeof(IndexEntry) == 16);
// Decoding a coordinate field meets a byte below the offset: the search's error 5.
inline constexpr uint8_t kCoordinatesFail = 1;

// The code of a subject field's plain text: 1 to 17 for the vocabulary's subjects, 18 for
// "all subjects", 19 for "not used" (texts a field may hold as well as a criterion), 0 for any
// other text.
uint8_t subjectCode(std::string_view plain);
// 1 to 51 for the two-letter codes of the state table, 0 for any other.
uint8_t stateCode(std::string_view plain);

// The entry of one listing, worked out with the search's own decoding.
IndexEntry indexEntryFor(ListingBytes listing, int scrambleOffset = kScrambleOffset);

// The sidecar of the complete data file `data`, byte for byte; nothing when the file is not
// there or cannot be read. The data tool writes it out.
std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data);

// A sidecar found to match its data file.
class ListingIndex {
 public:
  // The sidecar in `directory` for the open data file of `listingCount` listings; nothing when
  // there is none, or it is stale, damaged or another file's. Never throws.
  static std::optional<ListingIndex> open(const std::filesystem::path& directory,
                                          const RandomFile& data, int32_t listingCount);

  int32_t listingCount() const { return count_; }
  // The entries of block b (from 0) into `out` (kIndexBlockEntries long, or fewer for the
  // last); false when they cannot be read or fail their check: then nothing in them counts.
  bool readBlock(int32_t block, std::span<IndexEntry> out) const;

 private:
  ListingIndex(RandomFile file, int32_t count, std::vector<uint64_t> checks);

  RandomFile file_;
  int32_t count_;
  std::vector<uint64_t> checks_;
};

}  // namespace wayfarlex
