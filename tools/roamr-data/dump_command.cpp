/*
 * Streams a data file out as CSV: the header, then one record for each listing, its text turned to
 * UTF-8 and its coordinates into signed degrees. Bytes or coordinates that cannot be decoded are
 * reported on the error stream and counted, yet the listing's record is still written. The result
 * is 0 when nothing was reported and both reading and writing succeeded, otherwise 1.
 */
#include "roamr-data/dump_command.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "listing/listing_scanner.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/coordinate_text.h"
#include "roamr-data/csv.h"
#include "roamr-data/csv_listing.h"
#include "roamr-data/listing_decoding.h"
#include "roamr-data/text_conversion.h"

namespace wayfarlex::data {

int dumpCommand(const std::filesystem::path& dataFile, std::ostream& out, std::ostream& err) {
  // Lives outside the try so the catch can tell a failure before the first listing (still 0) from
  // one at a given listing.
  int32_t number = 0;
  int64_t problems = 0;
  int writeError = 0;  // errno of the first write that failed
  const auto report = [&](size_t fieldSlot, const std::string& reason) {
    err << dataFile.string() << ": listing " << number << ": " << allFields()[fieldSlot].name
        << ": " << reason << '\n';
    ++problems;
  };
  try {
    const RandomFile file = openDataFile(dataFile);
    // A file cut short under the tool fails at the first listing it lacks: no listing is
    // reported or written from filler.
    ListingScanner scanner(file, kToolBlockListings);
    // Comes after the file is open and the scanner made, so a failure there leaves no header
    // behind.
    writeCsvRecord(out, csvHeader());
    ListingFields fields;
    std::vector<BadBytes> bad;
    std::vector<std::string> row(kFieldCount);
    for (number = 1; number <= scanner.listingCount(); ++number) {
      decodeListing(scanner.listing(number), fields, bad);
      for (const BadBytes& b : bad) {
        report(b.fieldSlot, b.fault == ByteFault::kNoCharacter
                                ? "bytes below the scramble offset, written as '?'"
                                : "bytes that decode to control codes, written as '?'");
      }
      for (size_t i = 0; i < kFieldCount; ++i) {
        row[i] = cp850ToUtf8(fields[i]);
      }
      for (const size_t i : {slot::kLatitude, slot::kLongitude}) {
        std::optional<double> degrees = readStoredCoordinate(fields[i]);
        if (!degrees) {
          report(i, "unreadable coordinate \"" + row[i] + "\", written as the program reads it");
          degrees = readCoordinate(fields[i]);
        }
        // The file holds longitude west positive; the CSV has it west negative.
        row[i] = degreesText(i == slot::kLongitude ? -*degrees : *degrees);
      }
      writeCsvRecord(out, row);
      if (!out) {
        // Saved at once, before a later call can change errno.
        writeError = errno;
        break;
      }
    }
  } catch (const RuntimeError& e) {
    err << dataFile.string() << ": ";
    if (number > 0) {
      err << "listing " << number << ": ";
    }
    err << "cannot read: " << e.what() << '\n';
    return 1;
  }
  if (out) {
    // Cleared so that a value left by an earlier call is not blamed on the flush.
    errno = 0;
    out.flush();
    writeError = errno;
  }
  if (!out) {
    err << dataFile.string() << ": the CSV could not be written: "
        << (writeError != 0 ? std::strerror(writeError) : "write error") << '\n';
    return 1;
  }
  return problems == 0 ? 0 : 1;
}

}  // namespace wayfarlex::data
