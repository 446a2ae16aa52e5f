#include "roamr-data/compose/imls_text.h"

#include <algorithm>

#include "roamr-data/base/text_conversion.h"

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

// What the C1 control characters (U+0080 to U+009F) become.
enum class C1Controls { kReplaced, kBlanks };

// Collects storable text, one character at a time.
class StorableText {
 public:
  StorableText(size_t size, int& replaced, C1Controls c1) : replaced_(replaced), c1_(c1) {
    out_.reserve(size);
  }

  void add(char32_t cp) {
    if (isBlank(cp) || (c1_ == C1Controls::kBlanks && cp >= 0x80 && cp < 0xA0)) {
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
  C1Controls c1_;
  bool pendingBlank_ = false;
};

}  // namespace

std::string imlsValueToCp850(TextDecoder& windows1252, std::string_view value, int& replaced) {
  int undefined = 0;
  unsigned char firstUndefined = 0;
  const std::string utf8 = windows1252.toUtf8(value, undefined, firstUndefined);
  StorableText text(utf8.size(), replaced, C1Controls::kReplaced);
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Step step = decodeUtf8(rest);
    rest.remove_prefix(std::max<size_t>(step.length, 1));
    text.add(step.length == 0 ? U'\uFFFD' : step.cp);
  }
  return text.take();
}

std::string utf8ValueToCp850(std::string_view utf8, int& replaced) {
  StorableText text(utf8.size(), replaced, C1Controls::kBlanks);
  while (!utf8.empty()) {
    const Utf8Step step = decodeUtf8(utf8);
    text.add(step.length == 0 ? U'\uFFFD' : step.cp);
    utf8.remove_prefix(step.length == 0 ? 1 : step.length);
  }
  return text.take();
}

}  // namespace wayfarlex::data
