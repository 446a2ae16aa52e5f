// The entries of the imports: import-imls and import-osm.
#include <filesystem>
#include <vector>

#include "roamr-data/base/progress_line.h"
#include "roamr-data/commands/command_table.h"
#include "roamr-data/sources/imls/imls_import.h"
#include "roamr-data/sources/osm/osm_import.h"

namespace wayfarlex::data {
namespace {

std::vector<std::filesystem::path> inputsOf(const CommandRun& run) {
  return {run.words.operands.begin(), run.words.operands.end()};
}

}  // namespace

CommandSpec importImlsEntry() {
  return {
      "import-imls",
      "FILE...",
      "listings of the institutions in Museum Universe Data Files",
      "Makes listings of the institutions in Museum Universe Data Files (Windows-1252 CSV; "
      "\"-\": standard input), with a summary of what was skipped or changed.",
      1,
      kAnyOperands,
      "a file",
      {dataFileOutputOption()},
      ExitRule::kDone,
      [](const CommandRun& run) {
        const std::optional<std::filesystem::path> output = dataFileOutput(run);
        if (!output) return 1;
        return importImlsCommand(inputsOf(run), *output, run.messages, nullptr,
                                 progressWanted(run.quiet));
      },
  };
}

CommandSpec importOsmEntry() {
  return {
      "import-osm",
      "FILE...",
      "listings of the places in OpenStreetMap files",
      "Makes listings of the places in OpenStreetMap files (.osm.pbf, .osm, .osm.bz2, .osm.gz): "
      "nodes, ways and multipolygons whose tags the table in roamr-data(1) gives a subject, in "
      "the 50 states and DC, with a summary of what was left out and why.",
      1,
      kAnyOperands,
      "a file",
      {dataFileOutputOption()},
      ExitRule::kDone,
      [](const CommandRun& run) {
        const std::optional<std::filesystem::path> output = dataFileOutput(run);
        if (!output) return 1;
        return importOsmCommand(inputsOf(run), *output, run.messages, progressWanted(run.quiet));
      },
  };
}

}  // namespace wayfarlex::data
