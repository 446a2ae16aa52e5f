/*
 * Decodes UTF-8 one character at a time and builds two conversions on that step.
 * utf8ToStorableCp850 is strict: it stops at the first character that storableByteFor refuses and
 * passes on the reason. printableText is lenient: it replaces what it cannot show and carries on.
 * Both take the decoded length off the front of the text, so a length of 0 has to be dealt with
 * first, or the loop would not advance.
 */
#include "roamr-data/base/text_conversion.h"

#include <array>
#include <cstdio>

#include "listing/listing_record.h"
#include "platform/system/code_page.h"

namespace wayfarlex::data {
namespace {

bool isControlCode(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// Characters that would move or reorder the text around them on a terminal.
bool isLayoutMark(char32_t cp) {
  // The C1 controls, the direction marks, the line and paragraph separators with the embeddings
  // and overrides that follow them, and the isolates.
  return (cp >= 0x80 && cp < 0xA0) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

// The text must not be empty, as its first byte is read at once. The lead byte gives the length
// and the top bits, and each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
Utf8Step decodeUtf8(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) {
    return {lead, 1};
  }
  size_t length = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) {
    return {};
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return {};
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // least is the smallest value that needs this many bytes, so an overlong form such as C0 80,
  // which decodes to 0, is refused.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {};
  }
  return {cp, length};
}

std::string codePointName(char32_t cp) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(cp));
  return text.data();
}

CharConversion storableByteFor(char32_t cp) {
  const std::optional<uint8_t> byte = unicodeToCp850(cp);
  if (!byte) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      return {std::nullopt, "control character " + codePointName(cp)};
    }
    return {std::nullopt, "character " + codePointName(cp) + " has no code page 850 code"};
  }
  if (isControlCode(*byte)) {
    // A picture glyph of the DOS screen: it would go into the file as a control code.
    return {std::nullopt, "character " + codePointName(cp) + " stands for a control code"};
  }
  if (!isStorableByte(*byte)) {
    return {std::nullopt, "character " + codePointName(cp) +
                              " cannot be stored: its scrambled code would pass 255"};
  }
  return {byte, {}};
}

TextConversion utf8ToStorableCp850(std::string_view utf8) {
  TextConversion result;
  // Each character takes at least one byte of UTF-8 and gives one byte here, so the text never
  // outgrows this.
  result.text.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Step step = decodeUtf8(utf8);
    if (step.length == 0) {
      result.refusal = "not valid UTF-8";
      return result;
    }
    const CharConversion converted = storableByteFor(step.cp);
    if (!converted.byte) {
      result.refusal = converted.refusal;
      return result;
    }
    result.text += static_cast<char>(*converted.byte);
    utf8.remove_prefix(step.length);
  }
  return result;
}

std::string printableText(std::string_view text, size_t maxCharacters) {
  std::string out;
  size_t characters = 0;
  while (!text.empty()) {
    // Tested only while text remains, so a text of exactly maxCharacters characters gets no "...".
    if (characters == maxCharacters) {
      out += "...";
      break;
    }
    const Utf8Step step = decodeUtf8(text);
    char32_t cp = step.cp;
    size_t length = step.length;
    if (length == 0) {
      // Not UTF-8: the byte as the screen would show it.
      cp = cp850ToUnicode(static_cast<uint8_t>(text[0]));
      // Only the one bad byte is consumed, so decoding resumes at the byte right after it.
      length = 1;
    } else if (cp < 0x80 && isControlCode(static_cast<uint8_t>(cp))) {
      cp = cp850ToUnicode(static_cast<uint8_t>(cp));
    } else if (isLayoutMark(cp)) {
      cp = U'\uFFFD';
    }
    appendUtf8(out, cp);
    ++characters;
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace wayfarlex::data
