#pragma once

#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data index FILE: writes the sidecar of an existing data file beside it, at
// sidecarPathFor(FILE). 0 when written, 1 with the reason on `err` otherwise. `showProgress` draws
// the progress line on `err`.
int indexCommand(const std::filesystem::path& data, std::ostream& err, bool showProgress = false);

}  // namespace wayfarlex::data
