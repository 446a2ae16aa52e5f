#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/data_search_path.h"
#include "roamr-data/commands/command_entry.h"

namespace wayfarlex::data {

// roamr-data find, with the words its entry parsed. Exit status as grep's: 0 when a listing was
// selected, 1 when none was, 2 on any fault, told in one line on `err`.
int findCommand(const CommandWords& words, std::ostream& out, std::ostream& err,
                const EnvironmentLookup& environment);

}  // namespace wayfarlex::data
