#pragma once

#include <filesystem>
#include <istream>
#include <ostream>

#include "roamr-data/compose/osm_import_tally.h"

namespace wayfarlex::data {

// roamr-data build on Overpass JSON ([out:json]): the elements of a query's result through
// import-osm's table and rules. A node is placed where it is; a way or relation at the outline
// its geometry gives ("out geom"), else at its center ("out center"), else, for a way, at the
// nodes of the same result it names; what has none of these is left out as having no outline.
// State boundaries with geometry give the state of the places in them. A position off the earth
// is a fault, and then nothing is written. Returns the exit status; `tally`, when given,
// receives the counts.
int buildFromOverpass(const std::filesystem::path& input, std::istream& in,
                      const std::filesystem::path& output, std::ostream& err,
                      OsmImportTally* tally = nullptr);

}  // namespace wayfarlex::data
