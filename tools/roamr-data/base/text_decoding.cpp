/*
 * Looks up an input's encoding by name and turns its text into UTF-8. A decoder for UTF-8 opens no
 * converter, and a null converter_ is what makes both forms of toUtf8 pass text through. For the
 * single-byte sets, iconv converts as far as it can and the loop steps over each byte it rejects.
 * readsAsUtf8 stands apart from the decoder and judges raw bytes.
 */
#include "roamr-data/base/text_decoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "roamr-data/base/ascii_case.h"

namespace wayfarlex::data {

// Works from the lead bytes and the number and form of the bytes after them. ASCII alone gives
// false, since it reads the same in all three sets. C3 89 gives true, while a lone C9 followed by
// a letter gives false.
bool readsAsUtf8(std::string_view bytes) {
  bool beyondAscii = false;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0x80) {
      return false;
    }
    if (length > 1) {
      // A lead above F4 was given length 3 by the test for E0 and up, and is turned away here.
      if (i + length > bytes.size() || lead > 0xF4) return false;
      for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
      }
      beyondAscii = true;
    }
    i += length;
  }
  return beyondAscii;
}
namespace {

// iconv_open's (iconv_t)-1, told without casting a number to a pointer.
bool failedToOpen(iconv_t converter) { return reinterpret_cast<intptr_t>(converter) == -1; }

const char* iconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kWindows1252:
      return "WINDOWS-1252";
    case TextEncoding::kLatin1:
      return "ISO-8859-1";
    case TextEncoding::kUtf8:
      break;
  }
  return "UTF-8";
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<TextEncoding> textEncodingNamed(std::string_view name) {
  const std::string key = inLowerCase(name);
  if (key == "utf-8" || key == "utf8") return TextEncoding::kUtf8;
  if (key == "windows-1252" || key == "cp1252") return TextEncoding::kWindows1252;
  if (key == "latin1" || key == "latin-1" || key == "iso-8859-1") return TextEncoding::kLatin1;
  return std::nullopt;
}

TextDecoder::TextDecoder(TextEncoding encoding) : encoding_(encoding) {
  if (encoding_ == TextEncoding::kUtf8) return;
  converter_ = ::iconv_open("UTF-8", iconvName(encoding_));
  if (failedToOpen(converter_)) {
    converter_ = nullptr;
    throw std::system_error(errno, std::generic_category(),
                            std::string("cannot convert from ") + iconvName(encoding_));
  }
}

TextDecoder::~TextDecoder() {
  if (converter_ != nullptr) ::iconv_close(converter_);
}

std::string_view TextDecoder::toUtf8(std::string_view text, std::string& converted, int& undefined,
                                     unsigned char& firstUndefined) {
  // The caller must keep the source of the view alive: text here, converted below. converted is
  // left untouched when text passes through.
  if (converter_ == nullptr || isAscii(text)) return text;
  converted = toUtf8(text, undefined, firstUndefined);
  return converted;
}

// undefined is added to, never reset, so one count can run over many calls. It must start at 0, or
// firstUndefined is not set.
std::string TextDecoder::toUtf8(std::string_view text, int& undefined,
                                unsigned char& firstUndefined) {
  if (converter_ == nullptr || isAscii(text)) return std::string(text);
  std::string out;
  // Every byte of a single-byte set is at most three bytes of UTF-8.
  std::string buffer(text.size() * 3, '\0');
  // iconv's interface takes writable pointers; it reads the input only.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outAt = buffer.data();
    size_t outLeft = buffer.size();
    // iconv moves in and inLeft past what it converted and stops at a byte it rejects, while the
    // buffer is refilled from its start on each pass. The bytes 61 81 62 in Windows-1252 give "a",
    // then U+FFFD, then "b", and add 1 to undefined.
    const size_t result = ::iconv(converter_, &in, &inLeft, &outAt, &outLeft);
    out.append(buffer.data(), static_cast<size_t>(outAt - buffer.data()));
    if (result != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A byte with no character in the set.
    if (undefined++ == 0) firstUndefined = static_cast<unsigned char>(*in);
    out += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
  }
  ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  return out;
}

}  // namespace wayfarlex::data
