// The entries of the imports: import-imls and import-osm.
#include <filesystem>
#include <vector>

#include "roamr-data/base/progress_line.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/command_table.h"

namespace wayfarlex::data {
namespace {

// The imports are names for build, kept for the scripts that use them.
int runAsBuild(const CommandRun& run) {
  // Without an output path the run ends before any input is looked at, and nothing is printed
  // here.
  const std::optional<std::filesystem::path> output = dataFileOutput(run);
  if (!output) return 1;
  BuildOptions options;
  // The other build options keep their defaults.
  options.showProgress = progressWanted(run.quiet);
  const std::vector<std::filesystem::path> inputs(run.words.operands.begin(),
                                                  run.words.operands.end());
  // The name the command was called by is not passed on, so both entries do the same work on the
  // same files.
  return buildCommand(inputs, *output, run.messages, options);
}

}  // namespace

// The values are matched to the entry's members by position, so their order matters.
CommandEntry importImlsEntry() {
  return {
      "import-imls",
      "FILE...",
      "listings of the institutions in Museum Universe Data Files",
      "Makes listings of the institutions in Museum Universe Data Files (Windows-1252 CSV; "
      "\"-\": standard input), with a summary of what was skipped or changed. A name for "
      "build, which tells the files by their header, kept for the scripts that use it.",
      1,
      kAnyOperands,
      "a file",
      {dataFileOutputOption()},
      ExitRule::kDone,
      runAsBuild,
  };
}

// Differs from importImlsEntry only in its name and texts. The operand limits, output option, exit
// rule and handler are the same, so a change to how one is called usually belongs in the other
// too.
CommandEntry importOsmEntry() {
  return {
      "import-osm",
      "FILE...",
      "listings of the places in OpenStreetMap files",
      "Makes listings of the places in OpenStreetMap files (.osm.pbf, .osm, .osm.bz2, .osm.gz): "
      "nodes, ways and multipolygons whose tags the table in roamr-data(1) gives a subject, in "
      "the 50 states and DC, with a summary of what was left out and why. A name for build, "
      "which tells the files by their content, kept for the scripts that use it.",
      1,
      kAnyOperands,
      "a file",
      {dataFileOutputOption()},
      ExitRule::kDone,
      runAsBuild,
  };
}

}  // namespace wayfarlex::data
