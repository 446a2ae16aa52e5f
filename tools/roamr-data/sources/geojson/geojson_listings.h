#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string_view>

#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"

namespace wayfarlex::data {

// GeoJSON into the sink: the features that find writes (their properties the listing's fields,
// checked as a CSV row: one fault and the result is false, with the faults on `err`), and the
// features that query tools export from OpenStreetMap (their properties, or a "tags" member, the
// place's tags), which go through import-osm's table and rules, their state boundaries given to
// the sink. Property keys match in any case, and GIS exports' other_tags are read as tags. The
// file is read feature by feature, so memory grows with the largest feature; nesting deeper
// than kMostItemDepth, or a position off the earth, is a fault named by file and feature.
// `output` names the data file in "OUTPUT not written".
bool readGeoJson(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                 ImportSummary& summary, std::ostream& err, std::string_view output);

}  // namespace wayfarlex::data
