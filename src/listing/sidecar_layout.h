#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "listing/listing_index.h"

namespace wayfarlex::sidecar {

// The byte layout of the sidecar, shared by its reader (listing_index.cpp) and its writer
// (sidecar_writer.cpp). Little-endian, as the machines it runs on.

// Every version's magic starts with kMagicStem; the rest and the version field tell the version.
inline constexpr std::string_view kMagicStem = "WFXRLX";
inline constexpr std::array<char, 8> kMagic = {'W', 'F', 'X', 'R', 'L', 'X', '4', '\n'};
inline constexpr uint32_t kVersion = 4;
// The version before: the header below without the table of sections, the block checks before
// the columns, and no sections. Still read as it is (a search scans its columns).
inline constexpr std::array<char, 8> kColumnsMagic = {'W', 'F', 'X', 'R', 'L', 'X', '3', '\n'};
inline constexpr uint32_t kColumnsVersion = 3;
// The version before that, laid out as version 3 but with the time of change to the second only:
// read as stale, so that index renews it.
inline constexpr std::array<char, 8> kSecondsMagic = {'W', 'F', 'X', 'R', 'L', 'X', '2', '\n'};
inline constexpr uint32_t kSecondsVersion = 2;
// Listings whose bytes the header samples, spread evenly from the first to the last.
inline constexpr int32_t kSampledListings = 16;
// Added to a block's number to seed its names' check, so that no block passes for another.
inline constexpr uint64_t kNamesSeed = uint64_t{1} << 32;
// Seeds the header's check.
inline constexpr uint64_t kHeaderSeed = 1;
// Room in the header's table for more sections than there are kinds, so that a new kind needs
// no new layout.
inline constexpr size_t kSectionSlots = 8;

// What every version's header starts with: all that tells whether it matches the data file.
struct Preamble {
  std::array<char, 8> magic;
  uint32_t version;
  uint32_t entrySize;
  uint32_t nameSize;
  uint32_t blockEntries;
  uint64_t dataBytes;
  int64_t dataModifiedNs;  // the data file's time of change, in nanoseconds since the epoch
  int32_t listingCount;
  int32_t scrambleOffset;
  uint64_t sample;  // check of the sampled listings' stored bytes
};
static_assert(sizeof(Preamble) == 56);

// Versions 2 and 3: the preamble and its check. Then the entries' block checks, the names' block
// checks, the entries and the names.
struct ColumnsHeader {
  Preamble preamble;
  uint64_t headerCheck;  // check of everything above
};
static_assert(sizeof(ColumnsHeader) == 64);

// One row of the table of sections: kind 0 marks an unused row.
struct SectionRow {
  uint32_t kind;
  uint32_t reserved;
  uint64_t offset;
  uint64_t length;
};
static_assert(sizeof(SectionRow) == 24);

// Version 4: the preamble, the table of sections, and a check of both. Then the entries, the
// names, the entries' block checks, the names' block checks, and the sections in the table's
// order, each starting where the one before ends. The columns come first so that a writer that
// learns the listing count only at the end can stream them; their checks follow them.
struct Header {
  Preamble preamble;
  uint32_t sectionCount;
  uint32_t reserved;
  std::array<SectionRow, kSectionSlots> sections;
  uint64_t headerCheck;  // check of everything above
};
static_assert(sizeof(Header) == 264);

template <class T>
std::span<const uint8_t> bytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}
template <class T>
std::span<uint8_t> writableBytesOf(T& value) {
  return {reinterpret_cast<uint8_t*>(&value), sizeof value};
}

inline uint64_t headerCheckOf(const ColumnsHeader& header) {
  return sidecarCheckOf(bytesOf(header).first(offsetof(ColumnsHeader, headerCheck)), kHeaderSeed);
}
inline uint64_t headerCheckOf(const Header& header) {
  return sidecarCheckOf(bytesOf(header).first(offsetof(Header, headerCheck)), kHeaderSeed);
}

inline int32_t blockCountFor(int64_t listings) {
  // In 64 bits: a file may hold up to INT32_MAX listings.
  return static_cast<int32_t>((listings + kIndexBlockEntries - 1) / kIndexBlockEntries);
}

// Where the parts of a sidecar of `listings` listings lie, by version.
struct ColumnsLayout {
  uint64_t entries = 0;
  uint64_t names = 0;
  uint64_t entryChecks = 0;
  uint64_t nameChecks = 0;
  uint64_t end = 0;  // of the columns and their checks: where a version 4 sidecar's sections start
};

inline ColumnsLayout layoutOf(uint32_t version, int64_t listings) {
  const auto count = static_cast<uint64_t>(listings);
  const uint64_t checks = sizeof(uint64_t) * static_cast<uint64_t>(blockCountFor(listings));
  ColumnsLayout layout;
  if (version == kVersion) {
    layout.entries = sizeof(Header);
    layout.names = layout.entries + sizeof(IndexEntry) * count;
    layout.entryChecks = layout.names + kIndexNameBytes * count;
    layout.nameChecks = layout.entryChecks + checks;
    layout.end = layout.nameChecks + checks;
  } else {
    layout.entryChecks = sizeof(ColumnsHeader);
    layout.nameChecks = layout.entryChecks + checks;
    layout.entries = layout.nameChecks + checks;
    layout.names = layout.entries + sizeof(IndexEntry) * count;
    layout.end = layout.names + kIndexNameBytes * count;
  }
  return layout;
}

// The data file's listings sampled for the header.
uint64_t sampleOf(const RandomFile& data, int32_t listings);

}  // namespace wayfarlex::sidecar
