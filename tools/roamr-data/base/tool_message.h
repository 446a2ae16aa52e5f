#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Every message of the tool starts with its name, so that it can be told from the output of
// the other commands in a script.
inline constexpr std::string_view kTool = "roamr-data: ";

// 1234567 as "1,234,567": every count a message gives, as the progress line gives it.
inline std::string groupedNumber(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (auto at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return number < 0 ? "-" + digits : digits;
}

// "1 listing", "3,000,000 listings".
inline std::string listingCount(int64_t count) {
  return groupedNumber(count) + (count == 1 ? " listing" : " listings");
}

}  // namespace wayfarlex::data
