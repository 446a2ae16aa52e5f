#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "roamr-data/base/listing_fields.h"
#include "roamr-data/compose/osm_subjects.h"

namespace wayfarlex::data {

// Why a tagged place makes no listing.
enum class OsmLeftOut { kNoSubject, kUnnamed, kOutsideStates };

// What the tags of the kept places held, for the closing summary.
struct OsmFieldTally {
  int64_t phonesBad = 0;  // given but in no US form: left blank
  int64_t zipsBad = 0;    // given but not 5 digits or ZIP+4: left blank
  int64_t shortenedNames = 0;
  int64_t shortenedStreets = 0;
  int64_t shortenedCities = 0;
  int64_t replacedCharacters = 0;
};

// The state an addr:state value names: a code of the 50 states and DC ("nm", "US-NM" and
// "New Mexico" give "NM"); kOutside for another two-letter code (a territory, a province);
// nullopt for anything else, when the state boundary decides.
inline constexpr std::string_view kOutsideStates = "--";
std::optional<std::string> stateFromAddress(std::string_view text);

// The listing a place's tags make, without its coordinates, or why it makes none. The state is
// empty when the tags do not name it (the boundary round the place then decides).
struct OsmListing {
  ListingFields fields;
  std::optional<OsmLeftOut> leftOut;
};
OsmListing osmListing(const OsmTagLookup& tags, OsmFieldTally& tally);

}  // namespace wayfarlex::data
