#pragma once

#include <array>
#include <cstdint>

#include "listing/listing_record.h"

namespace wayfarlex {

// A stored byte to the stored form of its capital, for the files of one scramble offset: the name
// search compares names in capitals, and the name index is built in the same capitals, so both
// take them from here. A byte below the offset (damaged) stays itself, as does a byte whose
// capital would have no stored form.
using StoredCapitals = std::array<uint8_t, 256>;
StoredCapitals storedCapitals(int scrambleOffset = kScrambleOffset);

}  // namespace wayfarlex
