#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "listing/sidecar_section.h"

namespace wayfarlex {

// The builders of every section a sidecar carries, in the order the sections are written; a
// builder that sorts through temporary files puts them in `scratchFolder` (the sidecar's own).
std::vector<std::unique_ptr<SidecarSectionBuilder>> sidecarSectionBuilders(
    const std::filesystem::path& scratchFolder);

}  // namespace wayfarlex
