#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex {

// The glyph a DOS screen shows for a code page 850 byte. Control bytes (0x00-0x1F, 0x7F) get
// their picture glyphs, so a stray control byte in a data file is drawn and never reaches the
// terminal as a control code.
char32_t cp850ToUnicode(uint8_t byte);

// The code page 850 byte whose glyph is `cp`, or nullopt when code page 850 has none (the euro
// sign, emoji) or when `cp` is a control character. A glyph two bytes share maps to the text
// byte: U+0020 to 0x20, ¶ to 0xF4, § to 0xF5. The picture glyphs of the control bytes (☺, ♥,
// ⌂ ...) map back to those control bytes, which is what a data file round trip needs.
std::optional<uint8_t> unicodeToCp850(char32_t cp);

// Like unicodeToCp850, but for a typed character: a picture glyph must not become a control
// byte, which the program would take for a Ctrl key.
std::optional<uint8_t> typedCharToCp850(char32_t cp);

// Appends `cp` as UTF-8; a surrogate or a value past U+10FFFF goes out as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// Code page 850 bytes as UTF-8, each byte as the glyph the screen shows for it.
std::string cp850ToUtf8(std::string_view cp850);

// Printed text in code page 850 as UTF-8, for a spooler or a file that is read as text: carriage
// return, line feed and form feed keep their meaning (they shape the pages), and every other byte
// becomes the glyph the screen shows for it, so a stray control byte in a listing is printed as
// the screen draws it rather than sent on as a control code.
std::string printedTextToUtf8(std::string_view cp850);

// The name entry's capitals: a-z, and the accented small letters of code page 850 that have a
// capital there. Names are stored in these capitals and compared byte for byte, so the data
// tool and the name entry must share this one table.
uint8_t toCapital(uint8_t byte);
std::string toCapitals(std::string_view text);

}  // namespace wayfarlex
