/*
 * Turns keys into the bytes a DOS key poll returns, and maps letters and digits to Alt keys and
 * back by scan code.
 */
#include "platform/forms/key.h"

#include <cctype>

namespace wayfarlex {

std::string Key::text() const {
  if (!extended()) return std::string(1, static_cast<char>(ch()));
  // The initializer list keeps the leading NUL, so the length is 2.
  return std::string{'\0', static_cast<char>(scanCode())};
}

Key altKey(char letter) {
  auto ch = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)));
  // Alt+digits report scan codes 120-129 on a PC.
  if (ch >= '1' && ch <= '9') return extendedKey(static_cast<uint8_t>(120 + ch - '1'), mods::kAlt);
  if (ch == '0') return extendedKey(129, mods::kAlt);
  return extendedKey(scanCodeForChar(ch), mods::kAlt);
}

char altLetter(const Key& key) {
  if (!key.extended() || (key.modifiers & mods::kAlt) == 0) return 0;
  uint8_t code = key.scanCode();
  for (size_t i = 0; i < scan::kLetters.size(); ++i) {
    if (scan::kLetters[i] == code) return static_cast<char>('A' + i);
  }
  // Undoes altKey()'s digit mapping: 122 gives '1' + 2, which is '3'.
  if (code >= 120 && code <= 128) return static_cast<char>('1' + code - 120);
  if (code == 129) return '0';
  return 0;
}

}  // namespace wayfarlex
