#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// The character sets an input file may be written in.
enum class TextEncoding { kUtf8, kWindows1252, kLatin1 };

// "utf-8", "windows-1252" (also "cp1252"), "latin1" (also "iso-8859-1"), in any case.
std::optional<TextEncoding> textEncodingNamed(std::string_view name);
inline constexpr std::string_view kEncodingNames = "utf-8, windows-1252 or latin1";

// Whether bytes read as a single-byte set are well-formed UTF-8 with a character beyond ASCII:
// a UTF-8 file given the wrong set, whose "É" would become "Ã‰". Real Latin-1 or Windows-1252
// text hardly ever is.
bool readsAsUtf8(std::string_view bytes);

// Turns text of a single-byte character set into UTF-8 through iconv. One converter serves a
// whole file; it is not shared between threads.
class TextDecoder {
 public:
  // UTF-8 text passes unchanged. Throws std::system_error when the system's iconv lacks the set.
  explicit TextDecoder(TextEncoding encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  TextEncoding encoding() const { return encoding_; }

  // The text as UTF-8. A byte the set leaves undefined (0x81, 0x8D, 0x8F, 0x90 and 0x9D of
  // Windows-1252) becomes U+FFFD and is counted in `undefined`, with the first one's value in
  // `firstUndefined`. ASCII text is passed on without a call to iconv.
  std::string toUtf8(std::string_view text, int& undefined, unsigned char& firstUndefined);
  // The same, without a copy when the text needs no change: the view is of `text` itself, or of
  // `converted`, which then holds the UTF-8.
  std::string_view toUtf8(std::string_view text, std::string& converted, int& undefined,
                          unsigned char& firstUndefined);

 private:
  TextEncoding encoding_;
  iconv_t converter_ = nullptr;  // none for UTF-8
};

}  // namespace wayfarlex::data
