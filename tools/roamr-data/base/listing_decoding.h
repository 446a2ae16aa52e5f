#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/random_file.h"
#include "roamr-data/base/listing_fields.h"

namespace wayfarlex::data {

// Why a stored byte is not a character a listing may hold.
enum class ByteFault {
  kNoCharacter,  // below the scramble offset: it stands for nothing
  kControlCode,  // it decodes to a control code, which no listing is built with
};

// A field holding bytes of one fault.
struct BadBytes {
  size_t fieldSlot = 0;
  int count = 0;
  int firstPosition = 1;  // from 1 within the field
  ByteFault fault = ByteFault::kNoCharacter;
};

// Decodes every field of a listing. Bad bytes are reported in `bad` (cleared first), one entry
// per field and fault, and decode as '?', so the rest of the field can still be shown.
void decodeListing(ListingBytes listing, ListingFields& fields, std::vector<BadBytes>& bad);

// One listing as the tools write it out: UTF-8 text and signed degrees.
struct DecodedListing {
  int32_t number = 0;  // from 1, in file order
  // The UTF-8 text of each field, in allFields() order, each byte as the screen shows it. The
  // coordinate slots stay empty: the coordinates are the numbers below.
  ListingFields text;
  double latitude = 0;
  double longitude = 0;  // west negative
};

// A field of a listing that could not be read back faithfully, and why.
struct ListingProblem {
  size_t fieldSlot = 0;
  std::string reason;
};

// Decodes listing `number` for writing out, as dump writes it. Bad bytes become '?' and a
// coordinate that is no clean number is read as the program reads it; each such field is
// reported in `problems` (cleared first).
DecodedListing decodeListingText(int32_t number, ListingBytes listing,
                                 std::vector<ListingProblem>& problems);

// The listings check and dump read at a time: about a megabyte, which the system copies at the
// speed of reading the file.
inline constexpr int32_t kToolBlockListings = 1024;

// Opens a data file for reading by its path, "-" standard input. Throws RuntimeError (53 when
// it is not there).
RandomFile openDataFile(const std::filesystem::path& path);

// Why a data file could not be read, for a message: a folder is named as one, rather than with
// the run time's words for the error.
std::string readFailureText(const std::filesystem::path& path, const std::exception& error);

}  // namespace wayfarlex::data
