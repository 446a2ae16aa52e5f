#pragma once

#include <string>

namespace wayfarlex {

// Ends the writing to standard output: flushes the C stream and closes it, so that a full disk,
// a closed pipe or a failing device is noticed rather than reported as success. Returns the
// reason when the bytes did not all go, or an empty string.
std::string closeStandardOutput();

}  // namespace wayfarlex
