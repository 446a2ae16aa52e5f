#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace wayfarlex::data {

// Whether the command writes a column sidecar beside its output (a data file does; find's
// exports do not), which must not land on an input either.
enum class OutputSidecar { kWritten, kNone };

// Why writing `output` would replace one of `inputs` (a data file, a CSV, an extract; "-" is
// standard input) or an input's sidecar, or nothing when it would not. The same file is the same
// device and inode, or the same path once resolved, so that an output not made yet is caught by
// its name. Asked before any input is read, so that a refused command changes nothing.
std::optional<std::string> overwrittenInput(const std::filesystem::path& output,
                                            std::span<const std::filesystem::path> inputs,
                                            OutputSidecar sidecar);

// The exit status of a command refused by overwrittenInput: a fault in the words, as usage's.
inline constexpr int kOverwriteStatus = 2;

}  // namespace wayfarlex::data
