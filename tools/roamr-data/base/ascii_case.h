#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Case for the ASCII letters alone: option values, column keys, file endings, state names and
// markers are ASCII, and a byte past 127 (UTF-8, code page 850) keeps its value.
constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string inLowerCase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), lowerAscii);
  return out;
}

inline std::string inAsciiCapitals(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), upperAscii);
  return out;
}

constexpr bool sameInAnyCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lowerAscii, lowerAscii);
}

}  // namespace wayfarlex::data
