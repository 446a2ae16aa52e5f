#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/block_check.h"
#include "listing/listing_record.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// The sections after the columns (sidecar_section.h).
enum class SidecarSectionKind : uint32_t;
struct SidecarSectionSpan;

// ROAMR.RLX, the column sidecar of a data file: per listing, all that the geography search reads
// of it (16 bytes) and the stored bytes of its place name (40), so that a search reads those
// instead of the 1009-byte listings, and after them the indexes (sections, sidecar_section.h)
// that let a search read only what it selects. The data tool writes it beside the file it
// builds; the program only reads it, and only when it matches the data file beside it: the same
// size, time of change to the nanosecond (or to the second when the file's nanoseconds are 0: a
// copy with dpkg or an older tar keeps whole seconds only), listing count, scramble offset and a
// sample of listings' bytes spread through the file, with a check of the header and its table of
// sections. Each block of kIndexBlockEntries listings of each column carries a check of its own;
// a block that fails it is read from the data file instead. The layout is sidecar_layout.h's.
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
  kMatches,       // written for the data file as it is now, of this version or of version 3
                  // (columns only, no indexes): it is read
  kStale,         // written for a file of another size, time, count or content; or of
                  // version 2, which kept the time to the second only
  kOtherVersion,  // a sidecar of another format version (version 1, say): never read
  kDamaged,       // not a sidecar, a header that fails its check, or the wrong length
  kUnreadable,    // a file the system does not let us read (no permission, a loop of links)
  kNotAFile,      // a folder, a FIFO or a device where the sidecar goes: never opened for reading
};

// Why the sidecar beside `dataFile` is kUnreadable or kNotAFile, told for a message that names
// it.
struct SidecarTrouble {
  // kUnreadable or kNotAFile; kAbsent when it opens or is not there.
  SidecarStatus status = SidecarStatus::kAbsent;
  // "cannot read /d/ROAMR.RLX: Permission denied" (the system's reason), or "/d/ROAMR.RLX is a
  // folder, not a sidecar"; empty when the sidecar opens or is not there.
  std::string what;
  // Whether index can write over it: only a regular file is replaced; anything else must be
  // removed first.
  bool replaceable = true;
};
SidecarTrouble sidecarTrouble(const std::filesystem::path& dataFile);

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

// The format version a sidecar is written in now.
inline constexpr uint32_t kSidecarVersion = 4;

// The words check --sidecar names a section by ("map cells"); "section" for a kind it does not
// know.
std::string_view sidecarSectionName(SidecarSectionKind kind);

// The sidecar of the complete data file `data`, byte for byte, written in memory by the one
// sidecar writer (sidecar_writer.h) as index writes it to disk; nothing when the file is not
// there or cannot be read. For tests and check --sidecar of small files.
std::optional<std::vector<uint8_t>> listingIndexBytes(const RandomFile& data);
std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data);

// The status of the sidecar beside `dataFile` (found as RandomFile finds a file: the exact name
// first, then without regard to case), for the data tool's check and the program's notice.
// `version`, when given, gets the format version found (0 when there is no sidecar, or it is
// too short to tell).
SidecarStatus sidecarStatus(const std::filesystem::path& dataFile, uint32_t* version = nullptr);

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
    kSection,     // a section's bytes: `field` names it (sidecarSectionName)
  };
  Part part = Part::kAbsent;
  int32_t listing = 0;
  int32_t block = 0;
  std::string_view field;
};
// Nothing when the two agree byte for byte. Throws RuntimeError when the data file or the
// sidecar cannot be read, std::system_error when the temporary files cannot be written. The sidecar
// it compares with is written to files with no name in the temporary folder, so that its memory
// stays bounded whatever the count.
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
  // The format version of the sidecar: 4, or 3 for one with the columns only.
  uint32_t version() const { return version_; }
  int32_t blockCount() const { return static_cast<int32_t>(entryChecks_.size()); }
  // The entries of block b (from 0) into `out` (kIndexBlockEntries long, or fewer for the
  // last); false when they cannot be read or fail their check: then nothing in them counts.
  bool readBlock(int32_t block, std::span<IndexEntry> out) const;
  // The stored place names of block b's listings into `out`, kIndexNameBytes a listing
  // (kIndexBlockEntries * kIndexNameBytes long, or less for the last block); false as above.
  bool readNames(int32_t block, std::span<uint8_t> out) const;

  // Where the section of `kind` lies in file(): nothing when the sidecar has none (version 3, or
  // an index not built), or when its table of sections does not describe sections laid end to
  // end after the columns up to the end of the file. The section checks its own blocks.
  std::optional<SidecarSectionSpan> section(SidecarSectionKind kind) const;
  // The open sidecar file, for a section's reader.
  const RandomFile& file() const { return file_; }

  // A row of the table of sections, as found sound.
  struct Section {
    uint32_t kind;
    uint64_t offset;
    uint64_t length;
  };

 private:
  ListingIndex(RandomFile file, uint32_t version, int32_t count, std::vector<uint64_t> entryChecks,
               std::vector<uint64_t> nameChecks, std::vector<Section> sections);
  bool readChecked(uint64_t offset, std::span<uint8_t> out, uint64_t seed, uint64_t check) const;

  RandomFile file_;
  uint32_t version_;
  int32_t count_;
  uint64_t entriesOffset_;
  uint64_t namesOffset_;
  std::vector<Section> sections_;
  // The entries' block checks, then the names'.
  std::vector<uint64_t> entryChecks_;
  std::vector<uint64_t> nameChecks_;
};

}  // namespace wayfarlex
