#include "listing/sidecar_section_builders.h"

#include "listing/map_cells_builder.h"

namespace wayfarlex {

std::vector<std::unique_ptr<SidecarSectionBuilder>> sidecarSectionBuilders(
    const std::filesystem::path& scratchFolder) {
  std::vector<std::unique_ptr<SidecarSectionBuilder>> builders;
  // One line a section, in the order they are written.
  builders.push_back(std::make_unique<MapCellsBuilder>(scratchFolder));
  return builders;
}

}  // namespace wayfarlex
