#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/section_feeder.h"
#include "listing/sidecar_section.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// A file the sidecar writer fills: it grows at its end, and what it holds can be read back and
// written over. The data tool's is a temporary file beside the target; a test's or check's is
// memory. Failures throw (std::system_error from a file).
class SidecarStore {
 public:
  SidecarStore() = default;
  SidecarStore(const SidecarStore&) = delete;
  SidecarStore& operator=(const SidecarStore&) = delete;
  virtual ~SidecarStore() = default;
  virtual void append(std::span<const uint8_t> bytes) = 0;
  virtual void readAt(uint64_t offset, std::span<uint8_t> bytes) = 0;
  virtual void writeAt(uint64_t offset, std::span<const uint8_t> bytes) = 0;
};

// A store in memory.
class MemorySidecarStore : public SidecarStore {
 public:
  void append(std::span<const uint8_t> bytes) override;
  void readAt(uint64_t offset, std::span<uint8_t> bytes) override;
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override;
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Whether a listing the sidecar writer was given may still be written over: a build's join
// rewrites an earlier listing, so its sections are built from the final columns at the end;
// index reads a finished file, whose listings feed the sections as they come.
enum class SidecarListings { kMayBeRewritten, kFinalAsAdded };

// The one writer of sidecars (sidecar_layout.h's version 4). Fed the listings in order as they
// are written (add), any written over (replace), and finished against the finished data file.
// Its memory stays the same whatever the count: the entries stream into `target` after room for
// the header and the names into `scratch`; finish() reads both back a block at a time, puts the
// names and the block checks after the entries, and writes each section and last the header.
// Each section's builder runs on a thread of its own (SectionFeeder), fed the final columns a
// block at a time: in finish(), or as the listings come when they are final as added.
class SidecarWriter {
 public:
  SidecarWriter(SidecarStore& target, SidecarStore& scratch,
                std::vector<std::unique_ptr<SidecarSectionBuilder>> builders,
                SidecarListings listings = SidecarListings::kMayBeRewritten);
  SidecarWriter(const SidecarWriter&) = delete;
  SidecarWriter& operator=(const SidecarWriter&) = delete;
  ~SidecarWriter();

  // The next listing.
  void add(ListingBytes listing);
  // Listing `index` (from 0) of those added, written over; only when they may be rewritten.
  void replace(int64_t index, ListingBytes listing);
  int64_t count() const { return count_; }
  // Every listing added, and `data` the data file they went into, finished (its size, time of
  // change and a sample of its listings go into the header). Returns the sidecar's length.
  uint64_t finish(const RandomFile& data);

 private:
  SidecarStore& target_;
  SidecarStore& scratch_;
  std::vector<std::unique_ptr<SidecarSectionBuilder>> builders_;
  SidecarListings listings_;
  // After the builders, so that their threads end before they go.
  std::unique_ptr<SectionFeeder> feeder_;
  std::shared_ptr<SectionBlock> pending_;  // the listings added not yet fed, when final as added
  int64_t count_ = 0;
};

// The section builders of a sidecar written in a folder: sidecarSectionBuilders, or a test's own.
using SidecarBuildersFor = std::function<std::vector<std::unique_ptr<SidecarSectionBuilder>>(
    const std::filesystem::path& folder)>;

// listingIndexBytes and firstSidecarDifference with the sections of `builders`.
std::optional<std::vector<uint8_t>> listingIndexBytesWith(const RandomFile& data,
                                                          const SidecarBuildersFor& builders);
std::optional<SidecarDifference> firstSidecarDifferenceWith(const RandomFile& data,
                                                            const SidecarBuildersFor& builders);

}  // namespace wayfarlex
