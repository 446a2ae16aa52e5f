#pragma once

#include <array>
#include <cstdint>

namespace wayfarlex {

// The terminal's bytes to characters, one byte at a time, as UTF-8 (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF). A byte that cannot start a character, or a
// sequence that a byte breaks off, comes out as U+FFFD, and nothing else is lost: the byte that
// broke the sequence off is read again as a start. So one stray byte in a paste costs that byte
// only.
class Utf8Decoder {
 public:
  static constexpr char32_t kInvalid = 0xFFFD;

  // What `byte` completes, in order: none, one or two characters (the broken sequence before
  // it, then the byte itself).
  struct Output {
    std::array<char32_t, 2> chars{};
    int count = 0;
  };
  Output feed(uint8_t byte);
  // Ends a sequence that waits for more bytes (a key that is no byte came next): true, and the
  // decoder starts afresh, when one was waiting.
  bool abandon();
  bool pending() const { return needed_ > 0; }

 private:
  char32_t value_ = 0;
  int needed_ = 0;  // continuation bytes still to come
  // The range the next continuation byte must lie in; narrower than 0x80-0xBF only for the
  // second byte of the sequences that could otherwise be overlong, surrogates or too large.
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;
};

}  // namespace wayfarlex
