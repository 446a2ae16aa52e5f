#pragma once

#include <string_view>

#include "platform/system/file_table.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

inline constexpr std::string_view kDataFileName = "ROAMR.RL";
// The file number every reader opens the data file as.
inline constexpr int kDataFileNumber = 2;

// Opens ROAMR.RL (any case) for random access with the listing length. A missing file reads as
// an empty one; nothing is ever created.
RandomFile& openDataFile(FileTable& files);

}  // namespace wayfarlex
