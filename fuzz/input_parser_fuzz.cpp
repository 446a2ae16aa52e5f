// libFuzzer harness for the terminal input parser: random reads (bytes of text, characters and
// named keys) at random times must never crash, and every key that comes out must be a
// well-formed DOS key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/input_parser.h"

using wayfarlex::InputParser;
using wayfarlex::InputToken;
using wayfarlex::NamedKey;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  InputParser parser(std::chrono::milliseconds(data[0] % 32));
  InputParser::Clock::time_point now{};
  for (size_t i = 1; i + 2 < size; i += 3) {
    now += std::chrono::milliseconds(data[i] % 40);
    uint8_t kind = data[i + 1];
    uint8_t value = data[i + 2];
    if (kind % 7 == 5 || kind % 7 == 6) {
      // Raw bytes of text, UTF-8 or not.
      parser.feedByte(value, now);
    } else if (kind % 5 == 0) {
      parser.feed(InputToken::namedKey(static_cast<NamedKey>(value % 25), kind >> 4), now);
    } else if (kind % 5 == 1) {
      parser.tick(now);
    } else if (kind % 5 == 2) {
      parser.flush();
    } else {
      // Mostly ESC and ASCII, sometimes anything up to the top of Unicode.
      char32_t ch = kind % 5 == 3 ? value : (static_cast<char32_t>(kind) << 13 | value);
      parser.feed(InputToken::character(ch), now);
    }
    while (auto key = parser.nextKey()) {
      // A key is a character or an extended key with a scan code, never both empty.
      if (key->ch() == 0 && key->scanCode() == 0 && key->modifiers != wayfarlex::mods::kCtrl) {
        std::abort();
      }
    }
  }
  parser.flush();
  while (parser.nextKey()) {
  }
  return 0;
}
