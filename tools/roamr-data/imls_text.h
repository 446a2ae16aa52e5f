#pragma once

#include <string>
#include <string_view>

namespace wayfarlex::data {

// One value of a Windows-1252 file as storable code page 850 text: no-break spaces and control
// characters count as blanks, runs of blanks become one, the ends are trimmed. Characters code
// page 850 lacks get a look-alike (’ as ', – as -) or '?'; `replaced` counts them.
std::string imlsValueToCp850(std::string_view windows1252, int& replaced);

}  // namespace wayfarlex::data
