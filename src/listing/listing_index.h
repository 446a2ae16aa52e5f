#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// ROAMR.RLX, the column sidecar of a data file: per listing, all that the geography search reads
// of it (16 bytes) and the stored bytes of its place name (40), so that a search reads those
// instead of the 1009-byte listings. The data tool writes it beside the file it builds; the
// program only reads it, and only when it matches the data file beside it: the same size, time
// of change to the nanosecond (or to the second when the file's nanoseconds are 0: a copy with
// dpkg or an older tar keeps whole seconds only), listing count, scramble offset and a sample
// of listings' bytes spread through the file, with a check of the header. Each block of
// kIndexBlockEntries listings of each column carries a check of its own; a block that fails it is
// read from the data file instead. Layout, little-endian: the header, the entries' block checks,
// the names' block checks, the entries, then the names.
inline constexpr std::string_view kIndexFileName = "ROAMR.RLX";
inline constexpr int32_t kIndexBlockEntries = 4096;
// The name column's bytes per listing: the place name field as stored, still scrambled.
inline constexpr size_t kIndexNameBytes = field::kPlaceName.width;
static_assert(kIndexNameBytes == 40);

// Where the sidecar of a data file goes and is looked for: beside it, its name with an X added
// (ROAMR.RL gets ROAMR.RLX, OTHER.RL gets OTHER.RLX; a name ending in a small letter gets a
// small x). A sidecar whose name differs from this one only in case is found as well.
std::filesystem::path sidecarPathFor(const std::filesystem::path& dataFile);

// What became of looking for the sidecar of a data file.
enum class SidecarStatus {
  kAbsent,        // none beside the data file (or no data file)
  kMatches,       // this version's, written for the data file as it is now: it is read
  kStale,         // this version's, written for a file of another size, time, count or content;
                  // or of the version before, which kept the time to the second only
  kOtherVersion,  // a sidecar of another format version (version 1, say): never read
  kDamaged,       // not a sidecar, unreadable, a header that fails its check, or the wrong length
};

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
// there or cannot be read. The data tool writes it out, at sidecarPathFor(data.path()).
// `listingsRead`, when given, hears the count of listings read now and then, for a progress line.
std::optional<std::vector<uint8_t>> listingIndexBytes(
    const RandomFile& data, const std::function<void(int32_t)>& listingsRead = {});
std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data);

// The status of the sidecar beside `dataFile` (found as RandomFile finds a file: the exact name
// first, then without regard to case), for the data tool's check and the program's notice.
SidecarStatus sidecarStatus(const std::filesystem::path& dataFile);

// Where the sidecar beside a data file first differs from the one the data file would get now,
// read entry by entry: what the quick match (size, time, sampled listings) cannot see, such as a
// listing edited in place with the time of change put back.
struct SidecarDifference {
  enum class Part {
    kAbsent,      // no sidecar beside the file
    kHeader,      // a field of the header: `field` names it
    kLength,      // the sidecar is longer or shorter than the file's would be
    kEntry,       // listing `listing`'s entry (subjects, state, coordinates)
    kName,        // listing `listing`'s stored name
    kBlockCheck,  // the check of block `block` (from 0)
  };
  Part part = Part::kAbsent;
  int32_t listing = 0;
  int32_t block = 0;
  std::string_view field;
};
// Nothing when the two agree byte for byte. Throws RuntimeError when the data file or the
// sidecar cannot be read.
std::optional<SidecarDifference> firstSidecarDifference(const RandomFile& data);

// A sidecar found to match its data file.
class ListingIndex {
 public:
  // The sidecar beside the open data file `data` (in its folder, named as sidecarPathFor says)
  // for its `listingCount` listings; nothing unless it matches. `status`, when given, says
  // what was found. Never throws.
  static std::optional<ListingIndex> open(const RandomFile& data, int32_t listingCount,
                                          SidecarStatus* status = nullptr);

  int32_t listingCount() const { return count_; }
  int32_t blockCount() const { return static_cast<int32_t>(entryChecks_.size()); }
  // The entries of block b (from 0) into `out` (kIndexBlockEntries long, or fewer for the
  // last); false when they cannot be read or fail their check: then nothing in them counts.
  bool readBlock(int32_t block, std::span<IndexEntry> out) const;
  // The stored place names of block b's listings into `out`, kIndexNameBytes a listing
  // (kIndexBlockEntries * kIndexNameBytes long, or less for the last block); false as above.
  bool readNames(int32_t block, std::span<uint8_t> out) const;

 private:
  ListingIndex(RandomFile file, int32_t count, std::vector<uint64_t> entryChecks,
               std::vector<uint64_t> nameChecks);
  bool readChecked(uint64_t offset, std::span<uint8_t> out, uint64_t seed, uint64_t check) const;

  RandomFile file_;
  int32_t count_;
  // The entries' block checks, then the names'.
  std::vector<uint64_t> entryChecks_;
  std::vector<uint64_t> nameChecks_;
};

}  // namespace wayfarlex
