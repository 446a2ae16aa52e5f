/*
 * Converts between code page 850 bytes, Unicode code points and UTF-8, and maps letters to their
 * capitals. One glyph string, indexed by byte, serves both directions: the reverse table is built
 * from it at compile time, so a changed glyph changes both. The string converters go byte by byte
 * through the single-character functions. The tables are constant, so calls share no changing
 * state.
 */
#include "platform/system/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wayfarlex {
namespace {

// 16 glyphs a row. 0xF0 is the soft hyphen and 0xFF the non-breaking space, written as escapes
// because they are invisible in source.
constexpr char32_t kGlyphText[] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./"
    U"0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNO"
    U"PQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmno"
    U"pqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜø£Ø×ƒ"
    U"áíóúñÑªº¿®¬½¼¡«»"
    U"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    U"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤"
    U"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
    U"ÓßÔÒõÕµþÞÚÛÙýÝ¯´"
    U"\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
// 256 glyphs and the terminating null make 257. A glyph dropped by mistake would shift every byte
// after it.
static_assert(std::size(kGlyphText) == 257, "one glyph per byte");

constexpr bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

using ReverseEntry = std::pair<char32_t, uint8_t>;

// The glyphs outside printable ASCII, sorted for a binary search. Where a control byte's
// picture shares its glyph with a text byte (¶, §), the text byte wins.
constexpr auto kReverse = [] {
  // 256 bytes less the 95 printable ASCII ones and byte 0 leaves 160 entries. Byte 0 is left out
  // because it is drawn as a space, and a space must map back to 0x20.
  std::array<ReverseEntry, 256 - 95 - 1> table{};
  size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    table[n++] = {kGlyphText[b], static_cast<uint8_t>(b)};
  }
  // Equal glyphs are ordered by falling byte: ¶ stands at 0x14 and 0xF4, so 0xF4 comes first and
  // is the one lower_bound finds.
  std::sort(table.begin(), table.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  return table;
}();

struct CapitalPair {
  uint8_t small;
  uint8_t capital;
};

// 0xD0 (ð) stays as it is although Ð (0xD1) exists: stored names depend on that.
constexpr CapitalPair kCapitalPairs[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
    {0x97, 0xEB}, {0x98, 'Y'},  {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
    {0xA3, 0xE9}, {0xA4, 0xA5}, {0xA6, 'A'},  {0xA7, 'O'},  {0xC6, 0xC7}, {0xE4, 0xE5},
    {0xE7, 0xE8}, {0xEC, 0xED},
};

// Starts as the identity, so a byte without a capital passes through unchanged; a-z and the
// accented pairs then overwrite their own places.
constexpr auto kCapitals = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 'a' + 'A');
  for (const CapitalPair& pair : kCapitalPairs) table[pair.small] = pair.capital;
  return table;
}();

}  // namespace

char32_t cp850ToUnicode(uint8_t byte) { return kGlyphText[byte]; }

std::optional<uint8_t> unicodeToCp850(char32_t cp) {
  if (isControl(cp)) return std::nullopt;
  // Printable ASCII is its own byte. It has to be answered here because kReverse does not hold it.
  if (cp < 0x7F) return static_cast<uint8_t>(cp);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                             [](const ReverseEntry& e, char32_t c) { return e.first < c; });
  if (it == kReverse.end() || it->first != cp) return std::nullopt;
  return it->second;
}

std::optional<uint8_t> typedCharToCp850(char32_t cp) {
  std::optional<uint8_t> byte = unicodeToCp850(cp);
  // ☺ converts to 0x01 and is refused, while ¶ passes because it converts to 0xF4.
  if (byte && (*byte < 0x20 || *byte == 0x7F)) return std::nullopt;
  return byte;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: ░ (U+2591) becomes E2 96 91.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp850ToUtf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size());
  for (const char c : cp850) appendUtf8(out, cp850ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string printedTextToUtf8(std::string_view cp850) {
  std::string out;
  // The extra eighth is only an estimate for glyphs that need more than one byte; the string still
  // grows when it falls short.
  out.reserve(cp850.size() + cp850.size() / 8);
  for (const char c : cp850) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\r' || byte == '\n' || byte == '\f') {
      out += c;
    } else {
      appendUtf8(out, cp850ToUnicode(byte));
    }
  }
  return out;
}

uint8_t toCapital(uint8_t byte) { return kCapitals[byte]; }

// Works on single bytes, so the text must be in code page 850 and not UTF-8. The length stays the
// same.
std::string toCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(toCapital(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace wayfarlex
