#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "listing/listing_record.h"

namespace wayfarlex::data {

inline constexpr size_t kFieldCount = 24;

// The plain text (code page 850) of one listing's fields in record order, as allFields() lists
// them; the coordinates as the file holds them (longitude west positive).
using ListingFields = std::array<std::string, kFieldCount>;

// Positions in ListingFields and allFields().
namespace slot {
inline constexpr size_t kSubject1 = 0;
inline constexpr size_t kSubject3 = 2;
inline constexpr size_t kName = 3;
inline constexpr size_t kStreet = 4;
inline constexpr size_t kCity = 5;
inline constexpr size_t kState = 6;
inline constexpr size_t kZip = 7;
inline constexpr size_t kAreaCode = 8;
inline constexpr size_t kPhone = 9;
inline constexpr size_t kDesc1 = 10;
inline constexpr size_t kLatitude = 22;
inline constexpr size_t kLongitude = 23;
}  // namespace slot

inline bool isSubjectSlot(size_t i) { return i <= slot::kSubject3; }

// Writes every field into `record`, blank-padded and scrambled. Returns false when one does not
// fit or holds a byte the file cannot store; the record is then incomplete.
bool encodeListingFields(std::span<uint8_t, kBlockSize> record, const ListingFields& fields);

}  // namespace wayfarlex::data
