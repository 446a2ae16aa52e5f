#pragma once

#include <string>
#include <string_view>

#include "roamr-data/base/text_decoding.h"

namespace wayfarlex::data {

// One value of a Windows-1252 file as storable code page 850 text, as the composer mends tag
// text (listingText with FaultRule::kMend): no-break spaces and control characters count as
// blanks, runs of blanks become one, the ends are trimmed. Characters code page 850 lacks get
// their plain reading (’ as ', – as -) or '?'; `replaced` counts them.
std::string imlsValueToCp850(TextDecoder& windows1252, std::string_view value, int& replaced);

// The same for UTF-8 text (OpenStreetMap's): a byte that is not UTF-8 becomes '?' and counts as
// replaced.
std::string utf8ValueToCp850(std::string_view utf8, int& replaced);

}  // namespace wayfarlex::data
