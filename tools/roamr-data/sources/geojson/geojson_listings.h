#pragma once

#include <filesystem>
#include <istream>
#include <ostream>

#include "roamr-data/compose/osm_import_tally.h"

namespace wayfarlex::data {

// roamr-data build on GeoJSON: the features that find writes (their properties the listing's
// fields, checked as build checks a CSV row: one fault and nothing is written), and the
// features that query tools export from OpenStreetMap (their properties, or a "tags" member,
// the place's tags), which go through import-osm's table and rules: a state from addr:state or
// from a state boundary feature of the same file, places left out counted by reason. Returns the
// exit status; `tally`, when given, receives the counts of the OpenStreetMap features.
int buildFromGeoJson(const std::filesystem::path& input, std::istream& in,
                     const std::filesystem::path& output, std::ostream& err,
                     OsmImportTally* tally = nullptr);

}  // namespace wayfarlex::data
