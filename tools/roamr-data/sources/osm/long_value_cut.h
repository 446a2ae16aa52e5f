#pragma once

#include <cstdint>
#include <filesystem>

#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {

// Writes an OpenStreetMap XML file (plain, .gz or .bz2) into `copy` as plain XML with every
// attribute value longer than the reader takes (a tag's key or value, a role, a user name) cut
// to that length, at a whole character and entity, so that one long tag does not stop the whole
// file. Returns how many values were cut; throws what reading or writing throws.
int64_t copyWithLongValuesCut(const std::filesystem::path& input, OutputFile& copy);

}  // namespace wayfarlex::data
