#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/system/random_file.h"
#include "roamr-data/listing_fields.h"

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

// The listings check and dump read at a time: about a megabyte, which the system copies at the
// speed of reading the file.
inline constexpr int32_t kToolBlockListings = 1024;

// Opens a data file for reading by its path. Throws RuntimeError (53 when it is not there).
RandomFile openDataFile(const std::filesystem::path& path);

}  // namespace wayfarlex::data
