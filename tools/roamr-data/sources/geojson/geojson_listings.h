#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string_view>

#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"

namespace wayfarlex::data {

// A file that build reads as GeoJSON rather than CSV: its name ends in .geojson or .json.
bool isGeoJsonPath(const std::filesystem::path& path);

// GeoJSON into the sink: the features that find writes (their properties the listing's fields,
// checked as a CSV row: one fault and the result is false, with the faults on `err`), and the
// features that query tools export from OpenStreetMap (their properties, or a "tags" member, the
// place's tags), which go through import-osm's table and rules, their state boundaries given to
// the sink. `output` names the data file in "OUTPUT not written".
bool readGeoJson(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                 ImportSummary& summary, std::ostream& err, std::string_view output);

}  // namespace wayfarlex::data
