#pragma once

#include <string_view>

#include "platform/random_file.h"
#include "shell/app.h"

namespace wayfarlex {

inline constexpr std::string_view kDataFileName = "ROAMR.RL";
// The file number every reader opens the data file as.
inline constexpr int kDataFileNumber = 2;

// Opens ROAMR.RL (any case) for random access with the listing length. A missing file reads as
// an empty one; nothing is ever created.
RandomFile& openDataFile(App& app);

}  // namespace wayfarlex
