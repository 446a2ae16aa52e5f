/*
 * Turns characters and named keys into DOS keys, joining an ESC to the read that follows it. Bytes
 * go through the UTF-8 decoder into feed(), which holds an ESC back in escAt_ and passes other
 * tokens to decode(), or to decodeAfterEsc() when an ESC was waiting. Both append to keys_, which
 * nextKey() empties from the front. No timer runs here: a held ESC comes out only through a later
 * feed(), tick() or flush(), so the caller has to call tick() once deadline() is reached.
 */
#include "platform/terminal/input_parser.h"

#include <array>
#include <utility>

#include "platform/system/code_page.h"

namespace wayfarlex {
namespace {

constexpr char32_t kEscChar = 0x1B;

// DOS scan codes of the cursor block: plain, with Ctrl, with Alt.
struct CursorScans {
  uint8_t plain, ctrl, alt;
};
// Indexed by NamedKey, so the rows must keep the order of the enumerators from kUp to kDel.
constexpr std::array<CursorScans, 10> kCursorScans = {{
    {scan::kUp, 141, 152},
    {scan::kDown, 145, 160},
    {scan::kLeft, 115, 155},
    {scan::kRight, 116, 157},
    {scan::kHome, 119, 151},
    {scan::kEnd, 117, 159},
    {scan::kPgUp, 132, 153},
    {scan::kPgDn, 118, 161},
    {scan::kIns, 146, 162},
    {scan::kDel, 147, 163},
}};

// F1-F10 and F11-F12 sit in two separate runs of scan codes on a PC.
uint8_t functionScan(int index, uint8_t modifiers) {
  // Only one modifier picks the code: Alt wins over Ctrl, and Ctrl over Shift. Ctrl+F3 has index 2
  // and gives 94 + 2 = 96.
  if (index < 10) {
    if (modifiers & mods::kAlt) return static_cast<uint8_t>(104 + index);
    if (modifiers & mods::kCtrl) return static_cast<uint8_t>(94 + index);
    if (modifiers & mods::kShift) return static_cast<uint8_t>(84 + index);
    return static_cast<uint8_t>(scan::kF1 + index);
  }
  int offset = index - 10;
  if (modifiers & mods::kAlt) return static_cast<uint8_t>(139 + offset);
  if (modifiers & mods::kCtrl) return static_cast<uint8_t>(137 + offset);
  if (modifiers & mods::kShift) return static_cast<uint8_t>(135 + offset);
  return static_cast<uint8_t>(scan::kF11 + offset);
}

Key withModifiers(Key key, uint8_t modifiers) {
  key.modifiers |= modifiers;
  return key;
}

Key dosKey(NamedKey named, uint8_t modifiers) {
  const bool alt = (modifiers & mods::kAlt) != 0;
  const bool ctrl = (modifiers & mods::kCtrl) != 0;
  auto index = static_cast<int>(named);
  // The range tests rely on the enum's order: the cursor block first, the function keys last, and
  // just Backspace, BackTab and keypad Enter left for the switch.
  if (named <= NamedKey::kDel) {
    const CursorScans& scans = kCursorScans[index];
    return extendedKey(alt ? scans.alt : ctrl ? scans.ctrl : scans.plain, modifiers);
  }
  if (named >= NamedKey::kF1) {
    return extendedKey(functionScan(index - static_cast<int>(NamedKey::kF1), modifiers), modifiers);
  }
  switch (named) {
    case NamedKey::kBackspace:
      if (alt) return extendedKey(scan::kBackspace, modifiers);
      // The scan code goes in the high byte and the character in the low one.
      if (ctrl) return Key{scan::kBackspace << 8 | 0x7F, modifiers};
      return withModifiers(keys::kBackspace, modifiers);
    case NamedKey::kBackTab:
      // BackTab is itself a shifted key, so Shift is added even when the token does not carry it.
      if (alt) return extendedKey(165, modifiers | mods::kShift);
      if (ctrl) return extendedKey(148, modifiers | mods::kShift);
      return withModifiers(keys::kShiftTab, modifiers);
    default:  // keypad Enter
      if (alt) return extendedKey(scan::kEnter, modifiers);
      if (ctrl) return Key{scan::kEnter << 8 | 0x0A, modifiers};
      return withModifiers(keys::kEnter, modifiers);
  }
}

// Alt with a punctuation key reports that key's scan code, shifted or not.
constexpr std::array<std::pair<char32_t, uint8_t>, 22> kAltPunctuation = {{
    {'-', 130}, {'_', 130}, {'=', 131}, {'+', 131}, {'[', 26}, {'{', 26}, {']', 27},  {'}', 27},
    {';', 39},  {':', 39},  {'\'', 40}, {'"', 40},  {'`', 41}, {'~', 41}, {'\\', 43}, {'|', 43},
    {',', 51},  {'<', 51},  {'.', 52},  {'>', 52},  {'/', 53}, {'?', 53},
}};
constexpr std::u32string_view kShiftedDigits = U")!@#$%^&*(";

std::optional<Key> altCharKey(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return altKey(static_cast<char>(c));
  }
  // The position in the string is the digit on the same key: '@' is at 2, so Alt+@ reports what
  // Alt+2 does.
  if (auto digit = kShiftedDigits.find(c); digit != std::u32string_view::npos) {
    return altKey(static_cast<char>('0' + digit));
  }
  for (const auto& [ch, scanCode] : kAltPunctuation) {
    if (ch == c) return extendedKey(scanCode, mods::kAlt);
  }
  switch (c) {
    case ' ':
      return Key{scan::kSpace << 8 | ' ', mods::kAlt};
    case 0x0D:
      return extendedKey(scan::kEnter, mods::kAlt);
    case 0x09:
      return extendedKey(165, mods::kAlt);
    case 0x08:
    case 0x7F:
      return extendedKey(scan::kBackspace, mods::kAlt);
    default:
      return std::nullopt;
  }
}

// Modifier digits of terminfo's extended key names, for the names of the cursor block.
constexpr std::array<std::pair<std::string_view, NamedKey>, 10> kKeyNames = {{
    {"kUP", NamedKey::kUp},
    {"kDN", NamedKey::kDown},
    {"kLFT", NamedKey::kLeft},
    {"kRIT", NamedKey::kRight},
    {"kHOM", NamedKey::kHome},
    {"kEND", NamedKey::kEnd},
    {"kPRV", NamedKey::kPgUp},
    {"kNXT", NamedKey::kPgDn},
    {"kIC", NamedKey::kIns},
    {"kDC", NamedKey::kDel},
}};

}  // namespace

std::optional<InputToken> tokenForKeyName(std::string_view name) {
  for (const auto& [prefix, named] : kKeyNames) {
    // No name in the table begins with another, so the first prefix that matches settles the
    // result.
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());
    if (rest.empty()) return InputToken::namedKey(named, mods::kShift);
    if (rest.size() != 1 || rest[0] < '2' || rest[0] > '8') return std::nullopt;
    // "kLFT5" gives 5 - 1 = 4, Ctrl alone; "kDC8" gives 7, all three modifiers.
    int bits = rest[0] - '1';
    uint8_t modifiers = 0;
    if (bits & 1) modifiers |= mods::kShift;
    if (bits & 2) modifiers |= mods::kAlt;
    if (bits & 4) modifiers |= mods::kCtrl;
    return InputToken::namedKey(named, modifiers);
  }
  return std::nullopt;
}

void InputParser::feedByte(uint8_t byte, Clock::time_point at) {
  const Utf8Decoder::Output out = utf8_.feed(byte);
  // One byte can complete more than one character, or none.
  for (int i = 0; i < out.count; ++i) {
    feed(InputToken::character(out.chars[static_cast<size_t>(i)]), at);
  }
}

void InputParser::feed(const InputToken& token, Clock::time_point at) {
  // The unfinished character goes in first, so its refusal is queued ahead of the named key, and
  // it, not the named key, is paired with a waiting ESC. The inner call passes a character, so it
  // does not recurse again.
  if (token.named && utf8_.abandon()) feed(InputToken::character(Utf8Decoder::kInvalid), at);
  const bool esc = !token.named && token.ch == kEscChar;
  if (escAt_ && at - *escAt_ < altWindow_) {
    escAt_.reset();
    // Two ESCs in a row are not Alt+Esc: the first becomes an Esc key and the second starts a
    // window of its own.
    if (esc) {
      keys_.push_back(keys::kEsc);
      escAt_ = at;
    } else {
      decodeAfterEsc(token);
    }
    return;
  }
  // An ESC still held here has outlived its window; it must be queued before this token, and
  // before escAt_ is overwritten.
  tick(at);
  if (esc) {
    escAt_ = at;
  } else {
    decode(token);
  }
}

void InputParser::tick(Clock::time_point now) {
  // The window's end counts as expired, matching the strict test in feed(): with 10 ms, a read at
  // 9 ms still makes Alt, one at 10 ms does not.
  if (escAt_ && now - *escAt_ >= altWindow_) flush();
}

void InputParser::flush() {
  if (!escAt_) return;
  escAt_.reset();
  keys_.push_back(keys::kEsc);
}

std::optional<InputParser::Clock::time_point> InputParser::deadline() const {
  if (!escAt_) return std::nullopt;
  return *escAt_ + altWindow_;
}

std::optional<Key> InputParser::nextKey() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void InputParser::decode(const InputToken& token) {
  if (token.named) {
    keys_.push_back(dosKey(token.key, token.modifiers));
    return;
  }
  char32_t c = token.ch;
  // Terminals send 0x7F for the Backspace key; a PC's Backspace is 0x08.
  if (c == 0x7F) {
    keys_.push_back(keys::kBackspace);
  } else if (c == 0) {
    // Ctrl+Space / Ctrl+2: the PC reports NUL with scan code 3.
    keys_.push_back(extendedKey(3, mods::kCtrl));
  } else if (c < 0x20) {
    // ESC does not get this far, since feed() holds it back.
    keys_.push_back(charKey(static_cast<uint8_t>(c)));
  } else if (auto byte = typedCharToCp850(c)) {
    keys_.push_back(charKey(*byte));
  } else if (c < 0x80 || c > 0x9F) {
    // Typed, but not typeable here. A C1 control is no typing at all and is dropped.
    keys_.push_back(keys::kRefusedChar);
  }
}

void InputParser::decodeAfterEsc(const InputToken& token) {
  if (token.named) {
    // ESC then Up becomes Alt+Up, scan code 152.
    keys_.push_back(dosKey(token.key, token.modifiers | mods::kAlt));
    return;
  }
  if (auto key = altCharKey(token.ch)) {
    keys_.push_back(*key);
    return;
  }
  // No PC key types this with Alt (a control key, an accented letter): keep both keys.
  keys_.push_back(keys::kEsc);
  // The ESC is already queued, so the token is decoded as if it had come alone.
  decode(token);
}

}  // namespace wayfarlex
