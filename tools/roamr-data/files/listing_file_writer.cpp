/*
 * Writes a data file and its sidecar as a pair. Listings stream towards both temporary files as
 * they come; commit() then checks the count, finishes the file, completes the sidecar from it,
 * checks both lengths and only then renames the two. A failure before the first rename leaves both
 * targets untouched, and no listing can be added or rewritten once commit() has closed the files.
 */
#include "roamr-data/files/listing_file_writer.h"

#include <string>
#include <system_error>
#include <vector>

#include "listing/listing_index.h"
#include "listing/sidecar_section_builders.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

// A count equal to kFewestListings passes. The text has no closing punctuation, because commit()
// adds its own ending.
std::optional<std::string> tooFewListings(const std::filesystem::path& file, int64_t count) {
  if (count >= kFewestListings) return std::nullopt;
  return file.string() + ": " + listingCount(count) + ": the program takes a file of fewer than " +
         std::to_string(kFewestListings) + " for a missing data file";
}

// The fields are built in the order they are declared: the sidecar writer takes both stores, so it
// must stay after them.
ListingFileWriter::ListingFileWriter(std::filesystem::path target)
    : target_(std::move(target)),
      file_(target_),
      sidecar_(sidecarPathFor(target_)),
      sidecarStore_(sidecar_),
      scratchStore_(folderOf(target_)),
      sidecarWriter_(sidecarStore_, scratchStore_, sidecarSectionBuilders(folderOf(target_))) {}

bool ListingFileWriter::commit(std::ostream& err) {
  if (const std::optional<std::string> refusal = tooFewListings(target_, count_)) {
    // The temporary file goes with this writer.
    err << kTool << *refusal << "; add listings, " << target_.string() << " not written\n";
    return false;
  }
  try {
    // Finishing flushes the buffer, so the file opened again below holds every listing.
    file_.finish();
    uint64_t sidecarLength = 0;
    try {
      const RandomFile written = RandomFile::open(
          folderOf(file_.temporaryPath()), file_.temporaryPath().filename().string(), kBlockSize);
      sidecarLength = sidecarWriter_.finish(written);
    } catch (const RuntimeError& error) {
      err << kTool << sidecar_.temporaryPath().string()
          << ": cannot write the sidecar: " << error.what() << "; " << target_.string()
          << " not written\n";
      return false;
    }
    sidecar_.finish();
    // Both whole on disk before either replaces anything.
    std::error_code sizeError;
    const uint64_t fileBytes = std::filesystem::file_size(file_.temporaryPath(), sizeError);
    const uint64_t sidecarBytes = std::filesystem::file_size(sidecar_.temporaryPath(), sizeError);
    // The second file_size() call resets sizeError, but a failed first call returns the largest
    // value, which the length comparison rejects.
    if (sizeError || fileBytes != static_cast<uint64_t>(count_) * kBlockSize ||
        sidecarBytes != sidecarLength) {
      err << kTool << target_.string() << ": the written files came out short; not written\n";
      return false;
    }
    sidecar_.place();
    file_.place();
  } catch (const std::system_error& error) {
    err << kTool << error.what() << "; " << target_.string() << " not written\n";
    return false;
  }
  err << kTool << target_.string() << ": " << listingCount(count_) << '\n';
  return true;
}

}  // namespace wayfarlex::data
