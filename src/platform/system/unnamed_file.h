#pragma once

#include <filesystem>

namespace wayfarlex {

// A temporary file with no name, open for reading and writing, in `folder` (with none, in
// TMPDIR, else /tmp): O_TMPFILE where the file system has it, else a name made and removed at
// once. It is gone when closed, however the program ends. Returns the descriptor, or -1 with
// errno set.
int openUnnamedFile(const std::filesystem::path& folder);

}  // namespace wayfarlex
