#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "listing/listing_index.h"
#include "listing/sidecar_section.h"
#include "listing/spill_file.h"
#include "listing/stored_capitals.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// The name index: for each run of three stored bytes, in capitals, that some name holds (its
// trigram), the listings whose names hold it, ascending. A name's 40 bytes are taken whole,
// trailing padding included, as the name search compares them, so every text of three bytes or
// more held by a name has each of its trigrams in that name's lists.
//
// The section, little-endian: the posting lists one after another, the directory (per trigram,
// ascending, in varints: its rise from the one before, its list's length and bytes; with a row
// of fixed size for each run of 64 entries, for a binary search), a check of each group of
// kNameGroupListings stored names, then a check of each page of all that, then the trailer.
// A list is a run of segments of at most 128 listings: the count less one, the first listing,
// then, for more than one, a width and the gaps in one of two packed forms. A page that fails its
// check, or a list that does not decode to its length in ascending listings, is damaged: the reader
// says so, and the search reads the names column instead.
using NameTrigram = uint32_t;
inline constexpr NameTrigram trigramOf(uint8_t a, uint8_t b, uint8_t c) {
  return NameTrigram{a} << 16 | NameTrigram{b} << 8 | c;
}
// The names a check of stored names covers: listings 64g + 1 .. 64g + 64 for group g.
inline constexpr int32_t kNameGroupListings = 64;

// Builds the section from the stored names, fed in listing order. Its memory stays bounded:
// each chunk of listings' lists is spilled to a temporary file, and the chunks' lists of each
// trigram are copied out one after another at the end (they are in listing order already).
class NameTrigramBuilder final : public SidecarSectionBuilder {
 public:
  static constexpr int32_t kChunkListings = 1 << 16;

  // Its temporary files go in `scratchFolder` (with none, TMPDIR or /tmp).
  explicit NameTrigramBuilder(std::filesystem::path scratchFolder = {},
                              int scrambleOffset = kScrambleOffset,
                              int32_t chunkListings = kChunkListings);
  NameTrigramBuilder(const NameTrigramBuilder&) = delete;
  NameTrigramBuilder& operator=(const NameTrigramBuilder&) = delete;
  ~NameTrigramBuilder() override;

  SidecarSectionKind kind() const override { return SidecarSectionKind::kNameTrigrams; }
  void add(int32_t n, const IndexEntry& entry,
           std::span<const uint8_t, kIndexNameBytes> storedName) override;
  void finish(SidecarSectionOutput& out) override;

 private:
  struct Chunk {
    uint64_t begin;
    uint64_t end;
  };
  void spillChunk();
  void closeGroup();

  std::filesystem::path scratchFolder_;
  StoredCapitals capitals_;
  int scrambleOffset_;
  int32_t chunkListings_;
  int32_t count_ = 0;
  // The chunk's (trigram, listing) pairs, trigram in the high half.
  std::vector<uint64_t> pairs_;
  std::vector<uint64_t> sorted_;
  int32_t chunkFill_ = 0;
  std::unique_ptr<SpillFile> spill_;
  std::vector<Chunk> chunks_;
  std::vector<uint8_t> group_;
  std::vector<uint64_t> groupChecks_;
};

// The section of a matching sidecar, read as needed. Never throws: whatever its bytes, a read
// either checks out or says the section is damaged.
class NameTrigramIndex {
 public:
  struct List {
    uint32_t length = 0;  // listings in the list; 0 for a trigram no name holds
    uint64_t offset = 0;  // where its bytes start among the lists
    uint64_t bytes = 0;
  };

  // The section at `span` of the sidecar `file` (which outlives the reader), written for
  // `listingCount` listings; nothing when it is absent, damaged or for other listings.
  static std::optional<NameTrigramIndex> open(const RandomFile& file, SidecarSectionSpan span,
                                              int32_t listingCount);

  int32_t listingCount() const { return listingCount_; }
  int scrambleOffset() const { return scrambleOffset_; }
  // Trigram t's list; nothing when the directory cannot be read or fails its check.
  std::optional<List> find(NameTrigram t) const;
  // The listings of a list found here, ascending; nothing when its bytes are damaged.
  std::optional<std::vector<int32_t>> listings(const List& list) const;
  // Whether `names`, the stored names of group g's listings as a names column holds them
  // (kNameGroupListings of them, fewer in the last group), are those the index was built from.
  bool groupHolds(int32_t group, std::span<const uint8_t> names) const;
  // The checks of groups first .. first + count - 1 (within the file's); nothing when damaged.
  std::optional<std::vector<uint64_t>> groupChecks(int32_t first, int32_t count) const;
  // The check of group g's stored names, to compare with groupChecks.
  static uint64_t groupCheckOf(int32_t group, std::span<const uint8_t> names);

 private:
  // A row of the directory: the first trigram of a run of entries, where its entries start
  // among the entries' bytes, and where its first list starts.
  struct Row {
    NameTrigram first = 0;
    uint32_t entries = 0;
    uint64_t offset = 0;
  };

  NameTrigramIndex(const RandomFile& file, uint64_t base, int32_t listingCount, int scrambleOffset,
                   uint64_t postingBytes, uint64_t trigramCount, uint64_t entryBytes);
  // Bytes of the checked part (lists, directory, group checks) into `out`; false when they
  // cannot be read or a page they lie in fails its check.
  bool readBody(uint64_t offset, std::span<uint8_t> out) const;
  std::optional<Row> row(uint64_t i) const;

  const RandomFile* file_;
  uint64_t base_;
  int32_t listingCount_;
  int scrambleOffset_;
  uint64_t postingBytes_;
  uint64_t trigramCount_;
  uint64_t entriesOffset_;  // in the checked part, after the lists and the directory's rows
  uint64_t groupsOffset_;   // the group checks, after the entries
  uint64_t bodyBytes_;
  // The last page of the directory read, checked, for the probes of a search.
  mutable uint64_t cachedPage_ = UINT64_MAX;
  mutable std::vector<uint8_t> cachedBytes_;
};

}  // namespace wayfarlex
