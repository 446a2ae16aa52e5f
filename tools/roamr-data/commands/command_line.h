#pragma once

#include <ostream>
#include <span>
#include <string>

namespace wayfarlex::data {

// Runs one roamr-data command; `args` are the words after the program name. Usage faults print
// the usage on `err` and give 2. Returns the exit status.
int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The exit status of a command that failed in a way it could not tell itself (an exception, a
// standard output that could not be written): 2 for find, as grep's, 1 for the others.
int failureStatus(std::span<const std::string> args);

}  // namespace wayfarlex::data
