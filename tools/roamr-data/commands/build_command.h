#pragma once

#include <filesystem>
#include <ostream>
#include <span>

#include "roamr-data/base/text_decoding.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::data {

struct BuildOptions {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool showProgress = false;  // the progress line on `err`
};

// roamr-data build (and import-osm and import-imls, its other names): the listings of every
// input, of any kind, into one data file. Delimited text (UTF-8, or the encoding given;
// separated by commas, semicolons or tabs, told by the header), the museum files (told by
// their header), GeoJSON (.geojson, .json) and OpenStreetMap files (.osm, .pbf, .osm.bz2,
// .osm.gz); "-" reads standard input. Each place goes through the composer into one sink: with
// several inputs, a place found in two of them becomes one listing. A fault of a delimited
// text's row goes to `err` as FILE:ROW:COLUMN: reason, and then nothing is written; the summary
// closes a build that writes. Returns the exit status; `summary`, when given, receives the
// counts.
int buildCommand(std::span<const std::filesystem::path> inputs,
                 const std::filesystem::path& outputPath, std::ostream& err,
                 const BuildOptions& options = {}, ImportSummary* summary = nullptr);
int buildCommand(const std::filesystem::path& input, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options = {});

}  // namespace wayfarlex::data
