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

// Collects storable text, one character at a time.
class StorableText {
 public:
  StorableText(size_t size, int& replaced) : replaced_(replaced) { out_.reserve(size); }

  void add(char32_t cp) {
    if (isBlank(cp) || (cp >= 0x80 && cp < 0xA0)) {
      pendingBlank_ = true;
      return;
    }
    if (pendingBlank_ && !out_.empty()) {
      out_ += ' ';
    }
    pendingBlank_ = false;
    if (const CharConversion converted = storableByteFor(cp); converted.byte) {
      out_ += static_cast<char>(*converted.byte);
    } else {
      out_ += lookAlike(cp);
      ++replaced_;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  int& replaced_;
  bool pendingBlank_ = false;
};

}  // namespace

std::string imlsValueToCp850(std::string_view windows1252, int& replaced) {
  StorableText text(windows1252.size(), replaced);
  for (const char c : windows1252) {
    text.add(windows1252ToUnicode(static_cast<uint8_t>(c)));
  }
  return text.take();
}

std::string utf8ValueToCp850(std::string_view utf8, int& replaced) {
  StorableText text(utf8.size(), replaced);
  while (!utf8.empty()) {
    const Utf8Step step = decodeUtf8(utf8);
    text.add(step.length == 0 ? kUnused : step.cp);
    utf8.remove_prefix(step.length == 0 ? 1 : step.length);
  }
  return text.take();
}

}  // namespace wayfarlex::data
