#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/system/data_search_path.h"

namespace wayfarlex::data {

// Runs one roamr-data command; `args` are the words after the program name. Usage faults print
// the usage on `err` and give 2. Returns the exit status.
int runDataTool(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment = processEnvironment());

// The exit status of a command that failed in a way it could not tell itself (an exception, a
// standard output that could not be written): 2 for find, as grep's, 1 for the others.
int failureStatus(std::span<const std::string> args);

// Whether `status` of the command `args` name is a failure: find's 1 (nothing selected) is not.
bool failed(std::span<const std::string> args, int status);

}  // namespace wayfarlex::data
