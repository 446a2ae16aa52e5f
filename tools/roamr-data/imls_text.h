#pragma once

#include <string>
#include <string_view>

#include "roamr-data/text_decoding.h"

namespace wayfarlex::data {

// One value of a Windows-1252 file as storable code page 850 text: no-break spaces and control
// characters count as blanks, runs of blanks become one, the ends are trimmed. Characters code
// page 850 lacks get a look-alike (’ as ', – as -) or '?'; `replaced` counts them.
std::string imlsValueToCp850(TextDecoder& windows1252, std::string_view value, int& replaced);

}  // namespace wayfarlex::data
