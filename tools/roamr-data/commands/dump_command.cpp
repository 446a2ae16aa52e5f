/*
 * Decodes a data file listing by listing and hands each to the CSV writer at once. Three kinds of
 * trouble end in status 1: a field problem is reported while the dump goes on, a read failure
 * leaves through the catch block, and a failed write breaks the loop and is told at the end.
 */
#include "roamr-data/commands/dump_command.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "listing/listing_scanner.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/export/export_format.h"

namespace wayfarlex::data {

int dumpCommand(const std::filesystem::path& dataFile, std::ostream& out, std::ostream& err) {
  // Stays 0 until the loop starts, so a failure to open the file names no listing.
  int32_t number = 0;
  int64_t problemCount = 0;
  int writeError = 0;  // errno of the first write that failed
  const auto report = [&](size_t fieldSlot, const std::string& reason) {
    err << kTool << dataFile.string() << ": listing " << number << ": "
        << allFields()[fieldSlot].name << ": " << reason << '\n';
    ++problemCount;
  };
  try {
    const RandomFile file = openDataFile(dataFile);
    // A file cut short under the tool fails at the first listing it lacks: no listing is
    // reported or written from filler.
    ListingScanner scanner(file, kToolBlockListings);
    const std::unique_ptr<ListingWriter> csv = csvExportFormat().makeWriter(out);
    csv->begin(exportStart(static_cast<size_t>(scanner.listingCount()), std::nullopt, false));
    std::vector<ListingProblem> problems;
    for (number = 1; number <= scanner.listingCount(); ++number) {
      const DecodedListing listing = decodeListingText(number, scanner.listing(number), problems);
      for (const ListingProblem& problem : problems) {
        report(problem.fieldSlot, problem.reason);
      }
      csv->write(listing, std::nullopt);
      if (!out) {
        // Taken at once, before end() or another call can change errno.
        writeError = errno;
        break;
      }
    }
    csv->end();
  } catch (const RuntimeError& e) {
    err << kTool << dataFile.string() << ": ";
    if (number > 0) {
      err << "listing " << number << ": ";
    }
    err << "cannot read: " << readFailureText(dataFile, e) << '\n';
    return 1;
  }
  if (out) {
    // Cleared so that an errno left from earlier work is not given as the reason for a failed
    // flush; if it stays 0, the message says "write error".
    errno = 0;
    out.flush();
    writeError = errno;
  }
  if (!out) {
    err << kTool << dataFile.string() << ": the CSV could not be written: "
        << (writeError != 0 ? std::strerror(writeError) : "write error") << '\n';
    return 1;
  }
  return problemCount == 0 ? 0 : 1;
}

}  // namespace wayfarlex::data
