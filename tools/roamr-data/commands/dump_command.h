#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data dump: the listings of a data file as the CSV that build reads (UTF-8, longitude
// west negative) on `out`. A field that cannot be read back faithfully (bytes below the
// scramble offset, a coordinate that is no clean number) is written as well as it goes and
// reported on `err`; the status is then 1.
int dumpCommand(const std::filesystem::path& dataFile, std::ostream& out, std::ostream& err);

}  // namespace wayfarlex::data
