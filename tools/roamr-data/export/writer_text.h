#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/listing_decoding.h"

// The pieces of text more than one format's writer makes.
namespace wayfarlex::data {

// The name of the distance column and property.
inline constexpr std::string_view kDistanceName = "distance_miles";

// Whether `fieldSlot` holds text (every field but the coordinates).
inline bool isTextSlot(size_t fieldSlot) {
  return fieldSlot != slot::kLatitude && fieldSlot != slot::kLongitude;
}

// `"name":value` members of one listing's text fields, each after a comma.
void appendTextMembers(std::string& out, const DecodedListing& listing);

// `,"distance_miles":12.35`, or null for no distance.
void appendDistanceMember(std::string& out, std::optional<double> distanceMiles);

// The parts that are not empty, with `separator` between them.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// "MUSEUM; ZOO".
std::string subjectsText(const DecodedListing& listing);

// The description lines, then the address and the phone, one to a line, as a reader lists
// them on a card.
std::string cardText(const DecodedListing& listing);

// `<tag>text</tag>` on a line of its own after `indent`, or nothing for empty text.
void appendElement(std::string& out, std::string_view indent, std::string_view tag,
                   const std::string& text);

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace wayfarlex::data
