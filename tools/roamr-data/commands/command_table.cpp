/*
 * Keeps the one table of commands, which lookup, usage and help share, and the -o handling common
 * to the commands that write a data file.
 */
#include "roamr-data/commands/command_table.h"

#include <vector>

namespace wayfarlex::data {

std::span<const CommandEntry> commandTable() {
  static const std::vector<CommandEntry> kTable = {
      buildEntry(),     dumpEntry(),     checkEntry(), importImlsEntry(),
      importOsmEntry(), generateEntry(), indexEntry(), findEntry(),
  };
  return kTable;
}

// The name must match exactly, case included. The pointer stays valid because the table is static.
const CommandEntry* commandNamed(std::string_view name) {
  for (const CommandEntry& command : commandTable()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

OptionEntry dataFileOutputOption() {
  return {
      'o',        "output",
      "ROAMR.RL", "the data file to write, its sidecar beside it (only a regular file is replaced)",
      true,       false,
      {}};
}

// Callers turn nullopt into status 1. The option is marked required, so the parser refuses a
// missing -o before the empty default could matter.
std::optional<std::filesystem::path> dataFileOutput(const CommandRun& run) {
  const std::string output = run.words.value("output").value_or("");
  if (output == "-") {
    run.messages << "roamr-data: -o -: a data file cannot go to standard output, as it is read "
                    "by listing number and has its sidecar beside it; name a file\n";
    return std::nullopt;
  }
  return output;
}

}  // namespace wayfarlex::data
