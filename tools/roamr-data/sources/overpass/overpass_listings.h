#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string_view>

#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"

namespace wayfarlex::data {

// Overpass JSON ([out:json]) into the sink: the elements of a query's result through
// import-osm's table and rules. A node is placed where it is; a way or relation at the outline
// its geometry gives ("out geom"), else at its center ("out center"), else, for a way, at the
// nodes of the same result it names; what has none of these is left out as having no outline.
// State boundaries with geometry go to the sink. The file is read element by element; a
// position off the earth, or nesting deeper than kMostItemDepth, is a fault, and the result is
// then false. `output` names the data file in "OUTPUT not written".
bool readOverpass(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                  ImportSummary& summary, std::ostream& err, std::string_view output);

}  // namespace wayfarlex::data
