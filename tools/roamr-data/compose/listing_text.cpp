/*
 * Converts UTF-8 to the listing's code page one character at a time. listingText() returns plain
 * ASCII at once and otherwise feeds each decoded character to a TextBuilder, which stores the code
 * page's byte, else a plain reading, else refuses the text or puts '?', as the fault rule says.
 * Blanks in mended text are held back until something follows them.
 */
#include "roamr-data/compose/listing_text.h"

#include <algorithm>

#include "roamr-data/base/text_conversion.h"

namespace wayfarlex::data {
namespace {

// The plain reading of a character code page 850 has no code for, or empty when it has none.
std::string_view plainReading(char32_t cp) {
  // A reading of " " also makes the character a blank for isMendedBlank(), so adding a case here
  // can change how mended text folds its blanks.
  switch (cp) {
    case 0x00A0:
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x202F:
      return " ";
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
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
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
      return {};
  }
}

bool isLineBreak(char32_t cp) { return cp == '\n' || cp == '\r' || cp == '\t'; }

// Mended text takes every control character and every kind of blank as a blank.
bool isMendedBlank(char32_t cp) {
  return cp <= 0x20 || (cp >= 0x7F && cp < 0xA0) || plainReading(cp) == " ";
}

class TextBuilder {
 public:
  // The input's size is enough: no character grows on the way (the ellipsis is three bytes before
  // and after, a bad byte becomes one '?').
  TextBuilder(size_t size, FaultRule faults) : faults_(faults) { result_.text.reserve(size); }

  // False once the text is refused.
  bool add(char32_t cp, bool utf8) {
    if (!utf8) {
      if (faults_ == FaultRule::kRefuse) {
        result_.refusal = "not valid UTF-8";
        result_.notUtf8 = true;
        return false;
      }
      ++result_.replaced;
      append("?");
      return true;
    }
    // Counted before the branches below part, so both fault rules report it. A "\r\n" pair counts
    // as two.
    if (isLineBreak(cp)) ++result_.lineBreaks;
    if (faults_ == FaultRule::kMend && isMendedBlank(cp)) {
      pendingBlank_ = true;
      return true;
    }
    if (isLineBreak(cp)) {
      append(" ");
      return true;
    }
    // The code page's own byte goes first; a plain reading is used, and counted, only for a
    // character that has none.
    if (const CharConversion converted = storableByteFor(cp); converted.byte) {
      append(std::string_view(reinterpret_cast<const char*>(&*converted.byte), 1));
      return true;
    } else if (const std::string_view reading = plainReading(cp); !reading.empty()) {
      ++result_.transliterated;
      append(reading);
      return true;
    } else if (faults_ == FaultRule::kRefuse) {
      result_.refusal = converted.refusal;
      return false;
    }
    ++result_.replaced;
    append("?");
    return true;
  }

  ListingText take() { return std::move(result_); }

 private:
  void append(std::string_view text) {
    // A run of blanks is written as one, and only when text stands before it and more follows,
    // which trims both ends: mended, "  a \t b " becomes "a b".
    if (pendingBlank_ && !result_.text.empty()) result_.text += ' ';
    pendingBlank_ = false;
    result_.text += text;
  }

  ListingText result_;
  FaultRule faults_;
  bool pendingBlank_ = false;
};

}  // namespace

ListingText listingText(std::string_view utf8, FaultRule faults) {
  // Plain ASCII text, most of what any source holds, is stored as it is.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x21 && c <= 0x7E; }) ||
      (faults == FaultRule::kRefuse &&
       std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))) {
    // A blank passes the test above only under kRefuse, which keeps blanks as written; mended text
    // with a blank needs the builder to fold it. Empty text also returns here.
    ListingText plain;
    plain.text = utf8;
    return plain;
  }
  TextBuilder builder(utf8.size(), faults);
  while (!utf8.empty()) {
    const Utf8Step step = decodeUtf8(utf8);
    // After a refusal `text` holds just the part before the fault.
    if (!builder.add(step.cp, step.length != 0)) break;
    // A length of 0 means the byte is not UTF-8. Stepping over that one byte keeps the loop moving
    // and lets decoding resume at the next: mended, 'a', 0xFF, 'b' gives "a?b".
    utf8.remove_prefix(step.length == 0 ? 1 : step.length);
  }
  return builder.take();
}

}  // namespace wayfarlex::data
