#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>

#include "listing/data_file.h"
#include "listing/listing_record.h"
#include "listing/scratch_sidecar_store.h"
#include "listing/sidecar_writer.h"
#include "roamr-data/files/output_file.h"
#include "roamr-data/files/sidecar_file_store.h"

namespace wayfarlex::data {

// The one way a command writes a data file: listing after listing into a temporary file beside
// the target, and its sidecar (sidecarPathFor) into another as the listings come (the sidecar
// writer's scratch file of names has no name at all), both put in place by commit() only when the
// program can use the result and both are on disk. Whatever goes wrong,
// the old file and sidecar stay as they were, or both are new; nothing else is left behind.
class ListingFileWriter {
 public:
  // Throws OutputRefused when the target or its sidecar is not a regular file, std::system_error
  // when no temporary file can be made beside them.
  explicit ListingFileWriter(std::filesystem::path target);

  void write(std::span<const uint8_t, kBlockSize> listing) {
    file_.write(listing);
    sidecarWriter_.add(ListingBytes(listing));
    ++count_;
  }
  // Listing `index` (from 0) of those written, read back or written over.
  void read(int64_t index, std::span<uint8_t, kBlockSize> listing) {
    file_.readAt(static_cast<uint64_t>(index) * kBlockSize, listing);
  }
  void rewrite(int64_t index, std::span<const uint8_t, kBlockSize> listing) {
    file_.writeAt(static_cast<uint64_t>(index) * kBlockSize, listing);
    sidecarWriter_.replace(index, ListingBytes(listing));
  }
  int64_t count() const { return count_; }
  const std::filesystem::path& target() const { return target_; }

  // Finishes the sidecar against the finished file (reading back only the listings its header
  // samples), then renames the sidecar and then the file into
  // place, and says so on `err` ("roamr-data: ROAMR.RL: 561 listings"); refuses a file of fewer
  // than kFewestListings listings, and tells why on `err`, as it tells a write that failed.
  // Returns whether both are in place. (Should the second rename fail, the new sidecar beside
  // the old file does not match it, and the program does not read it.)
  bool commit(std::ostream& err);

 private:
  std::filesystem::path target_;
  OutputFile file_;
  OutputFile sidecar_;
  SidecarFileStore sidecarStore_;
  ScratchSidecarStore scratchStore_;
  SidecarWriter sidecarWriter_;
  int64_t count_ = 0;
};

// The same refusal for any file of `count` listings, or nothing when the count is enough.
std::optional<std::string> tooFewListings(const std::filesystem::path& file, int64_t count);

}  // namespace wayfarlex::data
