#pragma once

#include <filesystem>
#include <string>

#include "listing/listing_index.h"

namespace wayfarlex {

// What to tell the user about a sidecar that is there beside `dataFile` but was not read, with
// the command that renews it; empty when it was read or there is none.
std::string sidecarNote(SidecarStatus status, const std::filesystem::path& dataFile);

}  // namespace wayfarlex
