#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "roamr-data/compose/osm_import_tally.h"

namespace wayfarlex::data {

// roamr-data import-osm: the places of OpenStreetMap files (.osm.pbf, .osm, .osm.bz2, .osm.gz)
// as listings of a data file, with a summary on `err`. A file that cannot be read stops the
// import with nothing written, as does a result of fewer listings than the program can use.
// `showProgress` draws a progress line on `err` while the files are read. Returns the exit
// status; `tally`, when given, receives the counts.
int importOsmCommand(std::span<const std::filesystem::path> inputs,
                     const std::filesystem::path& output, std::ostream& err, bool showProgress,
                     OsmImportTally* tally = nullptr);

}  // namespace wayfarlex::data
