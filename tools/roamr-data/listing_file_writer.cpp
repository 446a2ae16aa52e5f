/*
 * Puts a finished listing file in place only when it holds enough listings, and reports the
 * outcome as one message.
 */
#include "roamr-data/listing_file_writer.h"

#include <string>
#include <system_error>

#include "roamr-data/tool_message.h"

namespace wayfarlex::data {

std::optional<std::string> tooFewListings(const std::filesystem::path& file, int64_t count) {
  if (count >= kFewestListings) return std::nullopt;
  return file.string() + ": " + listingCount(count) + ": the program takes a file of fewer than " +
         std::to_string(kFewestListings) + " for a missing data file";
}

// file_ is built from target_, not from the emptied parameter, so target_ must be declared before
// it.
ListingFileWriter::ListingFileWriter(std::filesystem::path target)
    : target_(std::move(target)), file_(target_) {}

bool ListingFileWriter::commit(std::ostream& err) {
  // Checked before the commit, so a refused file never replaces the old one.
  if (const std::optional<std::string> refusal = tooFewListings(target_, count_)) {
    // The temporary file goes with this writer.
    err << kTool << *refusal << "; add listings, " << target_.string() << " not written\n";
    return false;
  }
  // Only system errors become a message and false; other exceptions go on to the caller.
  try {
    file_.commit();
  } catch (const std::system_error& error) {
    err << kTool << error.what() << '\n';
    return false;
  }
  err << kTool << target_.string() << ": " << listingCount(count_) << '\n';
  return true;
}

}  // namespace wayfarlex::data
