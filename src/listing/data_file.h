#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/file_table.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

inline constexpr std::string_view kDataFileName = "ROAMR.RL";
// The file number every reader opens the data file as.
inline constexpr int kDataFileNumber = 2;
// A data file of fewer listings is taken for a missing one.
inline constexpr int32_t kFewestListings = 10;

// Opens ROAMR.RL (any case) for random access with the listing length. A missing file reads as
// an empty one; nothing is ever created.
RandomFile& openDataFile(FileTable& files);

// What a search that found "no data file" says on standard error once the terminal is back:
// the user cannot tell from the fatal error screen where the file was looked for. `file` is the
// data file as the search opened it, `listings` the number it read (fewer than kFewestListings).
std::string noDataFileNote(const FileTable& files, const RandomFile& file, int64_t listings);

}  // namespace wayfarlex
