#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// Where the column sidecar of a data file goes: beside it, its name with an X added (ROAMR.RL
// gets ROAMR.RLX; a name in small letters gets a small x).
std::filesystem::path sidecarPathFor(const std::filesystem::path& data);

// roamr-data index FILE: writes the sidecar of an existing data file. 0 when written, 1 with
// the reason on `err` otherwise.
int indexCommand(const std::filesystem::path& data, std::ostream& err);

}  // namespace wayfarlex::data
