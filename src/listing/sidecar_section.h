#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "listing/listing_index.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// The indexes a sidecar carries after its two columns, each a section of its own that the
// header's table of sections points at. A section checks its own blocks: a reader that finds one
// damaged says so, and the search reads the columns instead, never a wrong answer.
enum class SidecarSectionKind : uint32_t {
  kMapCells = 1,      // the listings by cell of a map grid, and those in no cell
  kNameTrigrams = 2,  // the posting lists of the three-byte runs of the names, in capitals
};

// Where one section lies in the sidecar file, in bytes.
struct SidecarSectionSpan {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Where a section builder puts its bytes: appended in order, after the sections before it.
class SidecarSectionOutput {
 public:
  SidecarSectionOutput() = default;
  SidecarSectionOutput(const SidecarSectionOutput&) = delete;
  SidecarSectionOutput& operator=(const SidecarSectionOutput&) = delete;
  virtual ~SidecarSectionOutput() = default;
  virtual void append(std::span<const uint8_t> bytes) = 0;
  // The bytes this section has appended so far.
  virtual uint64_t written() const = 0;
};

// Builds one section from the listings' final entries and names, fed once in listing order
// (1, 2, 3, ...) after every listing is written (and any rewritten), then finished. Its memory
// stays bounded whatever the count: a builder that needs more sorts through temporary files.
class SidecarSectionBuilder {
 public:
  SidecarSectionBuilder() = default;
  SidecarSectionBuilder(const SidecarSectionBuilder&) = delete;
  SidecarSectionBuilder& operator=(const SidecarSectionBuilder&) = delete;
  virtual ~SidecarSectionBuilder() = default;
  virtual SidecarSectionKind kind() const = 0;
  // Listing n (from 1): its entry and its name's stored bytes, as the columns hold them.
  virtual void add(int32_t n, const IndexEntry& entry,
                   std::span<const uint8_t, kIndexNameBytes> storedName) = 0;
  // Every listing added: the section's bytes go to `out`.
  virtual void finish(SidecarSectionOutput& out) = 0;
};

}  // namespace wayfarlex
