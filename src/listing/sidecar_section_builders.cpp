#include "listing/sidecar_section_builders.h"

namespace wayfarlex {

std::vector<std::unique_ptr<SidecarSectionBuilder>> sidecarSectionBuilders(
    [[maybe_unused]] const std::filesystem::path& scratchFolder) {
  std::vector<std::unique_ptr<SidecarSectionBuilder>> builders;
  // One line a section, in the order they are written.
  return builders;
}

}  // namespace wayfarlex
