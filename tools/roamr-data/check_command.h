#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data check: reads every listing of a data file and reports, with the listing number
// and field name, each field with bytes below the scramble offset, each unknown subject and
// each coordinate that is not a clean number in range; then a summary line. Reads in blocks,
// so any file size runs in the same memory. Returns 0 when clean, 1 otherwise.
int checkCommand(const std::filesystem::path& dataFile, std::ostream& out);

}  // namespace wayfarlex::data
