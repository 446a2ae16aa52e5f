/*
 * Converts between characters, PC scan codes and Key values. charKey() and altKey() both look a
 * character up through scanCodeForChar(), and altLetter() searches the same letter table
 * backwards.
 */
#include "platform/forms/key.h"

#include <array>
#include <cctype>

namespace wayfarlex {
namespace {

constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::array<uint8_t, 10> kDigitScan = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

std::string Key::text() const {
  if (!extended()) return std::string(1, static_cast<char>(ch()));
  // The braces build a two-byte string that really holds the NUL; a C string would end at it.
  return std::string{'\0', static_cast<char>(scanCode())};
}

uint8_t scanCodeForChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return kLetterScan[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kLetterScan[ch - 'A'];
  if (ch >= '0' && ch <= '9') return kDigitScan[ch - '0'];
  // Control bytes count from 1 for Ctrl+A, so 0x13 reads entry 18, scan code 31. Bytes 8, 9 and 13
  // have keys of their own and never reach the letter table.
  if (ch >= 1 && ch <= 26) {
    switch (ch) {
      case 8:
        return scan::kBackspace;
      case 9:
        return scan::kTab;
      case 13:
        return scan::kEnter;
      default:
        return kLetterScan[ch - 1];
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

Key charKey(uint8_t ch) {
  uint8_t modifiers = 0;
  if ((ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13)) modifiers = mods::kCtrl;
  if (ch >= 'A' && ch <= 'Z') modifiers = mods::kShift;
  // The character stays in the low byte: 'A' gives 30 << 8 | 65, which is 0x1E41, with the shift
  // flag.
  return Key{static_cast<uint16_t>(scanCodeForChar(ch) << 8 | ch), modifiers};
}

Key extendedKey(uint8_t scanCode, uint8_t modifiers) {
  return Key{static_cast<uint16_t>(scanCode << 8), modifiers};
}

Key altKey(char letter) {
  // The cast keeps bytes above 0x7F from reaching toupper() as negative values, which it does not
  // accept.
  auto ch = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)));
  // Alt+digits report scan codes 120-129 on a PC.
  if (ch >= '1' && ch <= '9') return extendedKey(static_cast<uint8_t>(120 + ch - '1'), mods::kAlt);
  if (ch == '0') return extendedKey(129, mods::kAlt);
  return extendedKey(scanCodeForChar(ch), mods::kAlt);
}

char altLetter(const Key& key) {
  if (!key.extended() || (key.modifiers & mods::kAlt) == 0) return 0;
  uint8_t code = key.scanCode();
  for (size_t i = 0; i < kLetterScan.size(); ++i) {
    if (kLetterScan[i] == code) return static_cast<char>('A' + i);
  }
  // Undoes the numbering of altKey(): 120 gives '1' and 128 gives '9'.
  if (code >= 120 && code <= 128) return static_cast<char>('1' + code - 120);
  if (code == 129) return '0';
  return 0;
}

}  // namespace wayfarlex
