/*
 * Turns a stored listing into readable fields, each checked first for bytes with no character and
 * then for control codes, and opens a data file by splitting its path into folder and name.
 */
#include "roamr-data/listing_decoding.h"

#include "platform/system/runtime_error.h"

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
    // The first check has already put '?' for its bad bytes, so none of them is counted again
    // here.
    BadBytes control{i, 0, 0, ByteFault::kControlCode};
    for (size_t k = 0; k < fields[i].size(); ++k) {
      char& c = fields[i][k];
      if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
        // A control code at k = 0 is reported as position 1; later ones only raise the count.
        if (control.count++ == 0) control.firstPosition = static_cast<int>(k) + 1;
        c = '?';
      }
    }
    if (control.count > 0) {
      bad.push_back(control);
    }
  }
}

RandomFile openDataFile(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  RandomFile file = RandomFile::open(folder.empty() ? std::filesystem::path(".") : folder,
                                     path.filename().string(), kBlockSize);
  if (!file.exists()) {
    throw RuntimeError(err::kFileNotFound);
  }
  return file;
}

}  // namespace wayfarlex::data
