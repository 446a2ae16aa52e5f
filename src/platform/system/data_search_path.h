#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex {

// An environment variable's value, nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentLookup processEnvironment();

// Where the data file is looked for, in order: the current directory, the folder of the program,
// ../share/wayfarlex beside it, $XDG_DATA_HOME/wayfarlex (~/.local/share by default), then each
// of $XDG_DATA_DIRS/wayfarlex (/usr/local/share and /usr/share by default). Relative XDG folders
// are ignored, as the XDG base directory rules say.
std::vector<std::filesystem::path> dataSearchPath(const std::filesystem::path& programFolder,
                                                  const EnvironmentLookup& environment);

// The folder of the running program (empty when the system cannot tell).
std::filesystem::path programFolder();

}  // namespace wayfarlex
