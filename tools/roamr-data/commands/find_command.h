#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/data_search_path.h"

namespace wayfarlex::data {

// The find command's help: its usage line and options.
std::string_view findHelp();

// roamr-data find: `words` are the words after "find". Exit status as grep's: 0 when a listing
// was selected, 1 when none was, 2 on any fault, told in one line on `err`.
int findCommand(std::span<const std::string> words, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment = processEnvironment());

}  // namespace wayfarlex::data
