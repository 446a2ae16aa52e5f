#pragma once

#include <string_view>

namespace wayfarlex {

// `text` without the `blanks` at either end (nothing left of a text that is all blanks).
constexpr std::string_view trimBlanks(std::string_view text, std::string_view blanks = " ") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace wayfarlex
