#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data check: reads every listing of a data file and reports, with the listing number
// and field name, each field with bytes below the scramble offset or bytes that decode to
// control codes, each unknown subject and each coordinate that is not a clean number in range,
// and a file too small for the program to use; then a summary line. Reads in blocks, so any file
// size runs in the same memory. Last, a line on the sidecar beside it (sidecarStatus), which
// leaves the status alone. Returns 0 when the program can use the file, 1 otherwise.
// `entryByEntry` (check --sidecar) compares the sidecar with the file entry by entry instead,
// names the first difference, and then fails as well when the sidecar is missing or differs.
int checkCommand(const std::filesystem::path& dataFile, std::ostream& out,
                 bool entryByEntry = false);

}  // namespace wayfarlex::data
