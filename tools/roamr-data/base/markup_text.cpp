/*
 * Writes text and numbers for JSON and XML output. Both string writers take their input through
 * forEachCharacter, which replaces bytes that are not UTF-8, so each has to escape just the
 * characters its own format reserves. jsonString adds the surrounding quotes itself; xmlText
 * returns the bare content.
 */
#include "roamr-data/base/markup_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/system/code_page.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/text_conversion.h"

namespace wayfarlex::data {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Calls `each` with every character of `text`, a byte that is not UTF-8 as U+FFFD.
template <typename Each>
void forEachCharacter(std::string_view text, Each each) {
  // A length of 0 means that no character could be decoded. Skipping one byte then keeps the loop
  // moving and picks up again at the next byte: 'a', FF, 'b' gives 'a', U+FFFD, 'b'.
  while (!text.empty()) {
    const Utf8Step step = decodeUtf8(text);
    each(step.length == 0 ? kReplacement : step.cp);
    text.remove_prefix(step.length == 0 ? 1 : step.length);
  }
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  forEachCharacter(text, [&](char32_t cp) {
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20 || cp == 0x7F) {
      constexpr std::string_view kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 0xF];
    } else {
      appendUtf8(out, cp);
    }
  });
  out += '"';
  return out;
}

std::string xmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  forEachCharacter(text, [&](char32_t cp) {
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // A raw CR would be read back as LF.
      case '\r':
        out += "&#13;";
        break;
      default:
        // XML 1.0 has no way to carry these at all: even &#1; is not well formed.
        if ((cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0xFFFE || cp == 0xFFFF) {
          cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
  });
  return out;
}

std::string numberText(double value) { return degreesText(value); }

std::string milesText(double miles) {
  // Infinity and NaN give an empty string, as does a number too long for the buffer, such as 1e70.
  // Otherwise there are two decimals and a point in any locale: 12.5 gives "12.50".
  if (!std::isfinite(miles)) {
    return {};
  }
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), miles,
                                       std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace wayfarlex::data
