/*
 * Encodes a listing's fields into its record one after another, checking each field's bytes just
 * before writing it. The first failure stops the loop, with the earlier fields already in the
 * record.
 */
#include "roamr-data/base/listing_fields.h"

#include <algorithm>

#include "roamr-data/base/text_conversion.h"

namespace wayfarlex::data {

bool encodeListingFields(std::span<uint8_t, kBlockSize> record, const ListingFields& fields) {
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    const std::string& text = fields[i];
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) { return isStorableByte(static_cast<uint8_t>(c)); })) {
      return false;
    }
    if (!encodeFieldInto(record, slots[i], text)) {
      return false;
    }
  }
  return true;
}

}  // namespace wayfarlex::data
