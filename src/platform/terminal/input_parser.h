#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/forms/key.h"
#include "platform/terminal/utf8_decoder.h"

namespace wayfarlex {

// A key the terminal library decoded from an escape sequence.
enum class NamedKey : uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kBackspace,
  kBackTab,
  kKeypadEnter,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// One read from the terminal: a character, or a named key with DOS shift flags (mods::).
struct InputToken {
  bool named = false;
  char32_t ch = 0;
  NamedKey key = NamedKey::kUp;
  uint8_t modifiers = 0;

  static InputToken character(char32_t c) { return InputToken{false, c, NamedKey::kUp, 0}; }
  static InputToken namedKey(NamedKey k, uint8_t modifiers = 0) {
    return InputToken{true, 0, k, modifiers};
  }
  friend bool operator==(const InputToken&, const InputToken&) = default;
};

// Terminfo names the modified cursor keys it has no fixed code for "kLFT5", "kUP", "kDC3" ...:
// the digit is 1 + (shift | alt << 1 | ctrl << 2), no digit means Shift.
std::optional<InputToken> tokenForKeyName(std::string_view name);

// Turns terminal reads into DOS keys. A terminal sends Alt+x as ESC then x, so an ESC waits
// for the next read: one within the window makes Alt+x, none makes Esc. The clock is the
// caller's, so the whole thing is a function of the reads and their times.
class InputParser {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultAltWindow{10};

  explicit InputParser(Clock::duration altWindow = kDefaultAltWindow) : altWindow_(altWindow) {}

  void feed(const InputToken& token, Clock::time_point at);
  // One byte of typed or pasted text, UTF-8. A byte that is no part of a character is refused as
  // a character the code page lacks (keys::kRefusedChar, which a text box meets with a beep),
  // and the bytes after it are read as they come. A named key ends a character left unfinished,
  // which is refused the same way.
  void feedByte(uint8_t byte, Clock::time_point at);
  // Lets a waiting ESC become Esc once its window has passed.
  void tick(Clock::time_point now);
  // Makes a waiting ESC an Esc at once: something other than a key (a mouse event) came next.
  void flush();
  // When tick() next has something to do.
  std::optional<Clock::time_point> deadline() const;

  bool hasKey() const { return !keys_.empty(); }
  std::optional<Key> nextKey();

 private:
  void decode(const InputToken& token);
  void decodeAfterEsc(const InputToken& token);

  Clock::duration altWindow_;
  Utf8Decoder utf8_;
  std::optional<Clock::time_point> escAt_;
  std::deque<Key> keys_;
};

}  // namespace wayfarlex
