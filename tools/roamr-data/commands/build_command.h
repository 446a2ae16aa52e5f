#pragma once

#include <filesystem>
#include <ostream>

#include "roamr-data/base/text_decoding.h"

namespace wayfarlex::data {

struct BuildOptions {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool showProgress = false;  // the progress line on `err`
};

// roamr-data build: the listings of a CSV (UTF-8, or the encoding given; separated by commas,
// semicolons or tabs, told by the header) into a data file; "-" reads standard input. Every
// fault found goes to `err` as FILE:ROW:COLUMN: reason, and then nothing is written. Returns the
// exit status.
int buildCommand(const std::filesystem::path& csvPath, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options = {});

}  // namespace wayfarlex::data
