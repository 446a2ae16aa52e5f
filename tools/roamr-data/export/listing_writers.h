#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "roamr-data/export/export_format.h"

// The writers behind makeListingWriter, one file per family of formats.
namespace wayfarlex::data {

std::unique_ptr<ListingWriter> makeCsvWriter(std::ostream& out, bool withDistance);
std::unique_ptr<ListingWriter> makeJsonLinesWriter(std::ostream& out, bool withDistance);
std::unique_ptr<ListingWriter> makeGeoJsonWriter(std::ostream& out, bool withDistance);
std::unique_ptr<ListingWriter> makeGpxWriter(std::ostream& out, bool withDistance);
std::unique_ptr<ListingWriter> makeKmlWriter(std::ostream& out, bool withDistance);

// The name of the distance column and property.
inline constexpr std::string_view kDistanceName = "distance_miles";

// Whether `slot` holds text (every field but the coordinates).
inline bool isTextSlot(size_t fieldSlot) {
  return fieldSlot != slot::kLatitude && fieldSlot != slot::kLongitude;
}

}  // namespace wayfarlex::data
