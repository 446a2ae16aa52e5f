#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// A code page 850 byte that a listing may hold: text, not a control code, and low enough that
// the scrambled byte stays within 0 to 255.
bool isStorableByte(uint8_t byte);

// The storable code page 850 byte for a character, or why there is none.
struct CharConversion {
  std::optional<uint8_t> byte;
  std::string refusal;
};
CharConversion storableByteFor(char32_t cp);

// UTF-8 text as storable code page 850 bytes; `refusal` tells the first fault (bad UTF-8, a
// character with no code, a control character), and `text` is then incomplete.
struct TextConversion {
  std::string text;
  std::string refusal;
  bool ok() const { return refusal.empty(); }
};
TextConversion utf8ToStorableCp850(std::string_view utf8);

// Code page 850 bytes as UTF-8, each byte as the glyph the screen shows for it.
std::string cp850ToUtf8(std::string_view cp850);

// "U+00E9" for diagnostics.
std::string codePointName(char32_t cp);

}  // namespace wayfarlex::data
