#pragma once

#include <sys/types.h>

namespace wayfarlex::data {

// What a file that is not a regular one is, for a message: "a FIFO", "a folder", "a device".
const char* fileKindOf(mode_t mode);

}  // namespace wayfarlex::data
