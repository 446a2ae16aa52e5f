#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/listing_record.h"

namespace wayfarlex::data {

// One character from the front of UTF-8 text (not empty); `length` is 0 when the bytes there are
// not UTF-8 (cut short, an overlong form, a surrogate, a value past U+10FFFF).
struct Utf8Step {
  char32_t cp = 0;
  size_t length = 0;
};
Utf8Step decodeUtf8(std::string_view text);

// A code page 850 byte that a listing may hold: text, not a control code, and low enough that
// the scrambled byte stays within 0 to 255. Inline, as it is asked of every byte written.
inline bool isStorableByte(uint8_t byte) {
  return byte >= 0x20 && byte != 0x7F && byte + kScrambleOffset <= 255;
}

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

// Text from an input file (UTF-8, or anything else), fit to go into a message on the user's
// terminal: control codes shown as the glyphs the program's screen draws for them, bytes that
// are not UTF-8 as their code page 850 glyphs, line and direction marks replaced, and cut to
// `maxCharacters` with "..." after it. Nothing of it can act on the terminal.
std::string printableText(std::string_view text, size_t maxCharacters = 60);

// "U+00E9" for diagnostics.
std::string codePointName(char32_t cp);

}  // namespace wayfarlex::data
