#pragma once

#include <filesystem>
#include <string>

#include "roamr-data/base/input_kind.h"

namespace wayfarlex::data {

// The first `limit` bytes of what a gzip or bzip2 file holds (fewer when it holds less, none when
// it cannot be read), to tell what is inside.
std::string decompressedStart(const std::filesystem::path& path, InputKind compression,
                              size_t limit = size_t{1} << 16);

}  // namespace wayfarlex::data
