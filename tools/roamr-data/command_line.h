#pragma once

#include <ostream>
#include <span>
#include <string>

namespace wayfarlex::data {

// Runs one roamr-data command; `args` are the words after the program name. Usage faults print
// the usage on `err` and give 2. Returns the exit status.
int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace wayfarlex::data
