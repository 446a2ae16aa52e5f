/*
 * Turns one Windows-1252 value into trimmed code page 850 text. The value is decoded to UTF-8 and
 * walked one code point at a time; each is held back as a blank, stored as its byte or replaced by
 * a look-alike, which adds to the caller's running count.
 */
#include "roamr-data/imls_text.h"

#include <algorithm>

#include "roamr-data/text_conversion.h"

namespace wayfarlex::data {
namespace {

bool isBlank(char32_t cp) { return cp <= 0x20 || cp == 0x7F || cp == 0xA0; }

// Plain-text stand-ins for characters code page 850 has no code for.
std::string_view lookAlike(char32_t cp) {
  switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2039:
    case 0x203A:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return "\"";
    case 0x2013:
    case 0x2014:
      return "-";
    case 0x2026:
      return "...";
    case 0x0160:
      return "S";
    case 0x0161:
      return "s";
    case 0x017D:
      return "Z";
    case 0x017E:
      return "z";
    case 0x0152:
      return "OE";
    case 0x0153:
      return "oe";
    case 0x0178:
      return "Y";
    default:
      return "?";
  }
}

}  // namespace

std::string imlsValueToCp850(TextDecoder& windows1252, std::string_view value, int& replaced) {
  int undefined = 0;
  unsigned char firstUndefined = 0;
  const std::string utf8 = windows1252.toUtf8(value, undefined, firstUndefined);
  std::string out;
  out.reserve(utf8.size());
  bool pendingBlank = false;
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Step step = decodeUtf8(rest);
    // A length of 0 marks bytes that do not decode: one byte is skipped so that the loop still
    // ends.
    rest.remove_prefix(std::max<size_t>(step.length, 1));
    const char32_t cp = step.length == 0 ? U'\uFFFD' : step.cp;
    if (isBlank(cp)) {
      pendingBlank = true;
      continue;
    }
    // A space is written only between two characters, so "  A  B " gives "A B".
    if (pendingBlank && !out.empty()) {
      out += ' ';
    }
    pendingBlank = false;
    if (const CharConversion converted = storableByteFor(cp); converted.byte) {
      out += static_cast<char>(*converted.byte);
    } else {
      // A look-alike may be several bytes, as OE for U+0152, yet counts once.
      out += lookAlike(cp);
      ++replaced;
    }
  }
  return out;
}

}  // namespace wayfarlex::data
