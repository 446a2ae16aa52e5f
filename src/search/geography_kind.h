#pragma once

#include <string>
#include <string_view>

namespace wayfarlex {

// What a geography choice stands for: "USA" (the whole country), "STATE" or "CITY".
std::string geographyKind(std::string_view geoChoice);

// The two-letter code of a state entry ("CA CALIFORNIA (state)" gives "CA"), or "xx" for any
// text that is not one of the 51 state entries.
std::string stateCodeFor(std::string_view geoChoice);

}  // namespace wayfarlex
