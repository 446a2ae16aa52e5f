#pragma once

#include <filesystem>
#include <ostream>
#include <span>

#include "roamr-data/base/text_decoding.h"

namespace wayfarlex::data {

struct BuildOptions {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool showProgress = false;  // the progress line on `err`
};

// roamr-data build: the listings of its inputs in a data file; "-" reads standard input. Each
// input is told by what it holds, not by its name: a CSV (UTF-8, the encoding given, or UTF-16
// with a byte order mark; separated by commas, semicolons or tabs, told by the header), a museum
// data file, GeoJSON, Overpass JSON or an OpenStreetMap file. A spreadsheet or another binary
// file is refused in one line. Every fault found goes to `err` as FILE:ROW:COLUMN: reason, and
// then nothing is written. Returns the exit status.
int buildCommand(std::span<const std::filesystem::path> inputs,
                 const std::filesystem::path& outputPath, std::ostream& err,
                 const BuildOptions& options = {});
int buildCommand(const std::filesystem::path& input, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options = {});

}  // namespace wayfarlex::data
