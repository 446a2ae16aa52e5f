#include "roamr-data/listing_decoding.h"

#include "platform/runtime_error.h"

namespace wayfarlex::data {

void decodeListing(ListingBytes listing, ListingFields& fields, std::vector<BadBytes>& bad) {
  bad.clear();
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    const FieldSlot& field = slots[i];
    std::string& text = fields[i];
    text.resize(static_cast<size_t>(field.width));
    BadBytes found{i, 0, 0};
    for (int k = 0; k < field.width; ++k) {
      const uint8_t stored = listing[static_cast<size_t>(field.offset) + static_cast<size_t>(k)];
      if (stored < kScrambleOffset) {
        if (found.count++ == 0) {
          found.firstPosition = k + 1;
        }
        text[static_cast<size_t>(k)] = '?';
      } else {
        text[static_cast<size_t>(k)] = static_cast<char>(stored - kScrambleOffset);
      }
    }
    if (found.count > 0) {
      bad.push_back(found);
    }
    const size_t kept = text.find_last_not_of(' ');
    text.resize(kept == std::string::npos ? 0 : kept + 1);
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
