#include "roamr-data/commands/command_table.h"

#include <vector>

namespace wayfarlex::data {

std::span<const CommandSpec> commandTable() {
  static const std::vector<CommandSpec> kTable = {
      buildEntry(),     dumpEntry(),     checkEntry(), importImlsEntry(),
      importOsmEntry(), generateEntry(), indexEntry(), findEntry(),
  };
  return kTable;
}

const CommandSpec* commandNamed(std::string_view name) {
  for (const CommandSpec& command : commandTable()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

OptionSpec dataFileOutputOption() {
  return {
      'o',        "output",
      "ROAMR.RL", "the data file to write, its sidecar beside it (only a regular file is replaced)",
      true,       false,
      {}};
}

}  // namespace wayfarlex::data
