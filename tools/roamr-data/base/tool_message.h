#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Every message of the tool starts with its name, so that it can be told from the output of
// the other commands in a script.
inline constexpr std::string_view kTool = "roamr-data: ";

// "1 listing", "561 listings".
inline std::string listingCount(int64_t count) {
  return std::to_string(count) + (count == 1 ? " listing" : " listings");
}

}  // namespace wayfarlex::data
