#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace wayfarlex {

// DOS shift-state flags, as key traps and the keyboard BIOS use them.
namespace mods {
constexpr uint8_t kShift = 0x01;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
}  // namespace mods

// Scan codes of the PC keyboard.
namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// A key in DOS terms: `code` is the BIOS form (scan code << 8 | character); the character is 0
// for an extended key, so text() is what a DOS key poll returns (one byte, or NUL + scan code).
struct Key {
  uint16_t code = 0;
  uint8_t modifiers = 0;

  constexpr uint8_t ch() const { return static_cast<uint8_t>(code & 0xFF); }
  constexpr uint8_t scanCode() const { return static_cast<uint8_t>(code >> 8); }
  constexpr bool extended() const { return ch() == 0; }
  std::string text() const;
  friend bool operator==(const Key&, const Key&) = default;
};

namespace scan {
inline constexpr std::array<uint8_t, 26> kLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                     31, 20, 22, 47, 17, 45, 21, 44};
inline constexpr std::array<uint8_t, 10> kDigits = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}  // namespace scan

// The scan code of the key that types this ASCII byte (0 when unknown: accented letters).
constexpr uint8_t scanCodeForChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return scan::kLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return scan::kLetters[ch - 'A'];
  if (ch >= '0' && ch <= '9') return scan::kDigits[ch - '0'];
  if (ch >= 1 && ch <= 26) {
    switch (ch) {
      case 8:
        return scan::kBackspace;
      case 9:
        return scan::kTab;
      case 13:
        return scan::kEnter;
      default:
        return scan::kLetters[ch - 1];
    }
  }
  switch (ch) {
    case 27:
      return scan::kEsc;
    case ' ':
      return scan::kSpace;
    default:
      return 0;
  }
}

// A typed character (code page 850 byte), with the scan code and shift flags a PC would report;
// control bytes come out as Ctrl+letter (0x13 is Ctrl+S).
constexpr Key charKey(uint8_t ch) {
  uint8_t modifiers = 0;
  if ((ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13)) modifiers = mods::kCtrl;
  if (ch >= 'A' && ch <= 'Z') modifiers = mods::kShift;
  return Key{static_cast<uint16_t>(scanCodeForChar(ch) << 8 | ch), modifiers};
}

constexpr Key extendedKey(uint8_t scanCode, uint8_t modifiers = 0) {
  return Key{static_cast<uint16_t>(scanCode << 8), modifiers};
}
// Alt+letter or Alt+digit: an extended key carrying the letter's scan code.
Key altKey(char letter);
// The letter of an Alt+letter key ('X' for Alt+X), or 0.
char altLetter(const Key& key);

namespace keys {
inline constexpr Key kEnter = charKey(13);
inline constexpr Key kEsc = charKey(27);
inline constexpr Key kTab = charKey(9);
inline constexpr Key kBackspace = charKey(8);
inline constexpr Key kShiftTab = extendedKey(scan::kTab, mods::kShift);
inline constexpr Key kUp = extendedKey(scan::kUp);
inline constexpr Key kDown = extendedKey(scan::kDown);
inline constexpr Key kLeft = extendedKey(scan::kLeft);
inline constexpr Key kRight = extendedKey(scan::kRight);
inline constexpr Key kHome = extendedKey(scan::kHome);
inline constexpr Key kEnd = extendedKey(scan::kEnd);
inline constexpr Key kPgUp = extendedKey(scan::kPgUp);
inline constexpr Key kPgDn = extendedKey(scan::kPgDn);
inline constexpr Key kIns = extendedKey(scan::kIns);
inline constexpr Key kDel = extendedKey(scan::kDel);
inline constexpr Key kCtrlC = charKey(3);
inline constexpr Key kF10 = extendedKey(scan::kF10);
// A character the keyboard typed that code page 850 has no code for (the euro sign, an emoji).
// No PC key sends it; a text box refuses it with a beep. Scan code 0xFF is the keyboard's own
// "no such key".
inline constexpr Key kRefusedChar = extendedKey(0xFF);
}  // namespace keys

enum class MouseButton : uint8_t { kNone, kLeft, kMiddle, kRight };
enum class MouseAction : uint8_t { kPress, kRelease, kMove, kWheelUp, kWheelDown };

// Row and column are 0-based screen cells.
struct MouseEvent {
  int row = 0;
  int column = 0;
  MouseButton button = MouseButton::kLeft;
  MouseAction action = MouseAction::kPress;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// The terminal changed size; the backend's size() has the new one.
struct ResizeEvent {
  friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};
// SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived; the program must end cleanly.
struct SignalEvent {
  int signal = 0;
  friend bool operator==(const SignalEvent&, const SignalEvent&) = default;
};

using Event = std::variant<Key, MouseEvent, ResizeEvent, SignalEvent>;

}  // namespace wayfarlex
