#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data build: the listings of a UTF-8 CSV into a data file. Every fault found goes to
// `err` as FILE:ROW:COLUMN: reason, and then nothing is written. Returns the exit status.
int buildCommand(const std::filesystem::path& csvPath, const std::filesystem::path& outputPath,
                 std::ostream& err);

}  // namespace wayfarlex::data
