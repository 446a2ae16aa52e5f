#include "listing/sidecar_section_builders.h"

#include "listing/map_cells_builder.h"
#include "listing/name_trigrams.h"

namespace wayfarlex {

std::vector<std::unique_ptr<SidecarSectionBuilder>> sidecarSectionBuilders(
    const std::filesystem::path& scratchFolder) {
  std::vector<std::unique_ptr<SidecarSectionBuilder>> builders;
  // One line a section, in the order they are written.
  builders.push_back(std::make_unique<MapCellsBuilder>(scratchFolder));
  builders.push_back(std::make_unique<NameTrigramBuilder>(scratchFolder));
  return builders;
}

}  // namespace wayfarlex
