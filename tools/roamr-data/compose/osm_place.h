#pragma once

#include <optional>

#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_composer.h"
#include "roamr-data/compose/osm_subjects.h"
#include "roamr-data/compose/place_record.h"

namespace wayfarlex::data {

// The record a place's tags make for the composer: the subjects of the table, the name, the
// address tags, the phone, and a description of the place's own words, when it opens, what it
// costs and where to read more.
PlaceRecord osmRecord(const OsmTagLookup& tags);

// The listing a place's tags make, without its coordinates, or why it makes none. The state is
// empty when the tags do not name it (a boundary round the place then decides).
ComposedListing osmListing(const OsmTagLookup& tags, ImportSummary& summary);

}  // namespace wayfarlex::data
