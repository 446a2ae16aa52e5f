#include "roamr-data/imls_text.h"

#include <array>

#include "roamr-data/text_conversion.h"

namespace wayfarlex::data {
namespace {

// Windows-1252 0x80-0x9F.
constexpr char32_t kUnused = 0xFFFD;
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, kUnused, 0x201A,  0x0192, 0x201E,  0x2026,  0x2020, 0x2021,  0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152,  kUnused, 0x017D, kUnused, kUnused, 0x2018, 0x2019,  0x201C, 0x201D, 0x2022,
    0x2013, 0x2014,  0x02DC,  0x2122, 0x0161,  0x203A,  0x0153, kUnused, 0x017E, 0x0178};

char32_t windows1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    return kHighControls[byte - 0x80];
  }
  return byte;
}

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

std::string imlsValueToCp850(std::string_view windows1252, int& replaced) {
  std::string out;
  out.reserve(windows1252.size());
  bool pendingBlank = false;
  for (const char c : windows1252) {
    const char32_t cp = windows1252ToUnicode(static_cast<uint8_t>(c));
    if (isBlank(cp)) {
      pendingBlank = true;
      continue;
    }
    if (pendingBlank && !out.empty()) {
      out += ' ';
    }
    pendingBlank = false;
    if (const CharConversion converted = storableByteFor(cp); converted.byte) {
      out += static_cast<char>(*converted.byte);
    } else {
      out += lookAlike(cp);
      ++replaced;
    }
  }
  return out;
}

}  // namespace wayfarlex::data
