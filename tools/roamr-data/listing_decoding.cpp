#include "roamr-data/listing_decoding.h"

#include "platform/system/runtime_error.h"

namespace wayfarlex::data {

void decodeListing(ListingBytes listing, ListingFields& fields, std::vector<BadBytes>& bad) {
  bad.clear();
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    BadBytes found{i, 0, 0};
    found.count = decodeFieldLenient(fields[i], listing, slots[i], '?', found.firstPosition);
    if (found.count > 0) {
      bad.push_back(found);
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
