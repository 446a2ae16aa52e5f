/*
 * Turns stored listings back into text and opens the data files they come from. decodeListing
 * unscrambles the fields and replaces bad bytes, and decodeListingText builds on it, converting
 * code page 850 to UTF-8 and the coordinates to signed degrees. Bad data is reported beside the
 * result and does not stop the decoding, while openDataFile throws when there is no file to read.
 */
#include "roamr-data/base/listing_decoding.h"

#include <sys/stat.h>

#include <optional>

#include "platform/system/code_page.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/file_kind.h"
#include "roamr-data/base/standard_input_file.h"
#include "roamr-data/base/text_conversion.h"

namespace wayfarlex::data {

void decodeListing(ListingBytes listing, ListingFields& fields, std::vector<BadBytes>& bad) {
  bad.clear();
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    BadBytes found{i, 0, 0, ByteFault::kNoCharacter};
    found.count = decodeFieldLenient(fields[i], listing, slots[i], '?', found.firstPosition);
    if (found.count > 0) {
      bad.push_back(found);
    }
    // This second pass runs over the decoded text. The '?' put in for the first fault is no
    // control code, so no byte is counted under both. Control codes at indexes 2 and 5 give a
    // count of 2 and a first position of 3.
    BadBytes control{i, 0, 0, ByteFault::kControlCode};
    for (size_t k = 0; k < fields[i].size(); ++k) {
      char& c = fields[i][k];
      // The cast matters where char is signed: the letters from 0x80 up would be negative there,
      // and so below 0x20.
      if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
        if (control.count++ == 0) control.firstPosition = static_cast<int>(k) + 1;
        c = '?';
      }
    }
    if (control.count > 0) {
      bad.push_back(control);
    }
  }
}

DecodedListing decodeListingText(int32_t number, ListingBytes listing,
                                 std::vector<ListingProblem>& problems) {
  problems.clear();
  ListingFields fields;
  std::vector<BadBytes> bad;
  decodeListing(listing, fields, bad);
  for (const BadBytes& b : bad) {
    problems.push_back({b.fieldSlot, b.fault == ByteFault::kNoCharacter
                                         ? "bytes below the scramble offset, written as '?'"
                                         : "bytes that decode to control codes, written as '?'"});
  }
  DecodedListing decoded;
  decoded.number = number;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (i != slot::kLatitude && i != slot::kLongitude) {
      decoded.text[i] = cp850ToUtf8(fields[i]);
    }
  }
  // Adds to `problems` after the bad-byte entries, so one coordinate field can be reported more
  // than once.
  const auto coordinate = [&](size_t i) {
    std::optional<double> degrees = readStoredCoordinate(fields[i]);
    if (!degrees) {
      problems.push_back({i, "unreadable coordinate \"" + cp850ToUtf8(fields[i]) +
                                 "\", written as the program reads it"});
      degrees = readCoordinate(fields[i]);
    }
    return *degrees;
  };
  decoded.latitude = coordinate(slot::kLatitude);
  // The file holds longitude west positive.
  decoded.longitude = -coordinate(slot::kLongitude);
  return decoded;
}

RandomFile openDataFile(const std::filesystem::path& path) {
  if (path == "-") {
    // The opening below holds the copy open once this goes.
    const StandardInputFile input;
    return openDataFile(input.path());
  }
  // Not opened at all: a FIFO would wait for a writer.
  struct stat info {};
  // When stat fails, the code goes on to the opening, and a missing name ends as kFileNotFound
  // below.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw RuntimeError(err::kBadFileMode);
  }
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  RandomFile file = RandomFile::open(folder.empty() ? std::filesystem::path(".") : folder,
                                     path.filename().string(), kBlockSize);
  if (!file.exists()) {
    throw RuntimeError(err::kFileNotFound);
  }
  return file;
}

// The path is looked at afresh, so the kind of file is named whatever the error was.
std::string readFailureText(const std::filesystem::path& path, const std::exception& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return std::string("it is ") + fileKindOf(info.st_mode) + ", not a data file";
  }
  return error.what();
}

}  // namespace wayfarlex::data
