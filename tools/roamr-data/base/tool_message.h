#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Every message of the tool starts with its name, so that it can be told from the output of
// the other commands in a script.
inline constexpr std::string_view kTool = "roamr-data: ";

// 1234567 as "1,234,567": every count a message gives, as the progress line gives it.
inline std::string groupedNumber(int64_t number) {
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// "1 listing", "3,000,000 listings".
inline std::string listingCount(int64_t count) {
  return groupedNumber(count) + (count == 1 ? " listing" : " listings");
}

}  // namespace wayfarlex::data
