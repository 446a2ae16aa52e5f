#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "roamr-data/commands/command_entry.h"

namespace wayfarlex::data {

// Every command of roamr-data, in the order usage and help list them.
std::span<const CommandEntry> commandTable();

// The command of that name; null for none.
const CommandEntry* commandNamed(std::string_view name);

// The entries, each in the file of its command. A new command is a file and a line in
// commandTable().
CommandEntry buildEntry();
CommandEntry dumpEntry();
CommandEntry checkEntry();
CommandEntry importImlsEntry();
CommandEntry importOsmEntry();
CommandEntry generateEntry();
CommandEntry indexEntry();
CommandEntry findEntry();

// The -o of a command that writes a data file (build, the imports, generate).
OptionEntry dataFileOutputOption();

// The data file that -o names. "-" is refused, told on the run's messages: a data file is read
// by listing number and goes with a sidecar beside it, which standard output cannot be.
std::optional<std::filesystem::path> dataFileOutput(const CommandRun& run);

}  // namespace wayfarlex::data
