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

// Whether a data file named outright can be read: it must be a regular file that opens for
// reading. It is opened without blocking: a FIFO with no writer would hold the caller before it
// starts. `problem` gets "cannot read PATH: REASON" or "PATH is not a file".
enum class NamedFileFault { kNone, kUnreadable, kNotAFile };
NamedFileFault checkNamedFile(const std::string& path, std::string& problem);

// The folder of the running program (empty when the system cannot tell).
std::filesystem::path programFolder();

}  // namespace wayfarlex
