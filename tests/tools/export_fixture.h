#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roamr-data/base/listing_decoding.h"

namespace wayfarlex::testing {

struct ExportFixtureEntry {
  data::DecodedListing listing;
  std::optional<double> distanceMiles;
};

// Listings to write out: an ordinary one; a nasty one whose text holds quotes, an ampersand,
// angle brackets, an apostrophe, a backslash, a tab, control bytes (\x01, \x7F) and accented
// letters; one near 0,0 whose coordinates are short in exponent form; and one with no distance.
inline std::vector<ExportFixtureEntry> exportFixture() {
  using data::slot::kAreaCode;
  using data::slot::kCity;
  using data::slot::kDesc1;
  using data::slot::kName;
  using data::slot::kPhone;
  using data::slot::kState;
  using data::slot::kStreet;
  using data::slot::kSubject1;
  using data::slot::kZip;
  const auto make = [](int32_t number, double latitude, double longitude) {
    data::DecodedListing listing;
    listing.number = number;
    listing.latitude = latitude;
    listing.longitude = longitude;
    listing.text[kSubject1] = "MUSEUM";
    listing.text[kState] = "AK";
    return listing;
  };
  data::DecodedListing plain = make(1, 61.1793, -149.9725);
  plain.text[kName] = "ALASKA AVIATION MUSEUM";
  plain.text[kSubject1 + 1] = "AVIATION";
  plain.text[kStreet] = "4721 Aircraft Dr";
  plain.text[kCity] = "Anchorage";
  plain.text[kZip] = "99502";
  plain.text[kAreaCode] = "907";
  plain.text[kPhone] = "248-5325";
  plain.text[kDesc1] = "Museum on Lake Hood, the busiest seaplane base.";

  data::DecodedListing nasty = make(7, 34.05123, -118.2437);
  nasty.text[kName] = "TOM'S \"BIG\" <ZOO> & CAF\xC3\x89";
  nasty.text[data::slot::kSubject3] = "ZOO";
  nasty.text[kStreet] = "1 A&B \\ Rd\x01";
  nasty.text[kCity] = "Los \xC3\x81ngeles";
  nasty.text[kDesc1] = "Tab\there, DEL\x7F, <b>bold</b> & \"quoted\"";
  nasty.text[kDesc1 + 1] = "]]> and --> and \xC3\xB1\xC3\xBC\xC3\xA7";

  data::DecodedListing nearZero = make(12, 0.00001, -0.000001);
  nearZero.text[kName] = "NULL ISLAND";

  data::DecodedListing far = make(13, 64.8378, -147.7164);
  far.text[kName] = "FAIRBANKS";
  return {{plain, 3.14159}, {nasty, 1234.5}, {nearZero, 0.0}, {far, std::nullopt}};
}

}  // namespace wayfarlex::testing
