/*
 * Drives InputParser with made-up reads and times and compares the DOS keys that come out. Tokens
 * go in through feed and raw bytes through feedByte; an ESC is held until another read, a tick or
 * a flush settles whether it is the Esc key or the start of an Alt key. Times are passed in as
 * offsets from kStart, so no test waits on a real clock. The table and random tests tick past the
 * window before their last drain, since an ESC still held is not yet a key.
 */
#include "platform/terminal/input_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace wayfarlex {
namespace {

using std::chrono::milliseconds;
using Clock = InputParser::Clock;

const Clock::time_point kStart{};
constexpr char32_t kEscChar = 0x1B;

InputToken ch(char32_t c) { return InputToken::character(c); }
InputToken sp(NamedKey k, uint8_t modifiers = 0) { return InputToken::namedKey(k, modifiers); }

// Keys are compared as text, code then modifiers, so a failed check is readable; Alt+Space begins
// "3920/". Equal codes with different modifiers still differ.
std::string describe(const Key& key) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04X/%X", key.code, key.modifiers);
  return buf;
}
std::vector<std::string> describe(const std::vector<Key>& keys) {
  std::vector<std::string> out;
  for (const Key& key : keys) out.push_back(describe(key));
  return out;
}

// Calls nextKey until it returns nothing. An ESC inside its window is not in the queue yet, so it
// stays with the parser and can come out in a later drain.
std::vector<Key> drain(InputParser& parser) {
  std::vector<Key> keys;
  while (auto key = parser.nextKey()) keys.push_back(*key);
  return keys;
}

struct Read {
  int atMs;
  InputToken token;
};

// The reads are fed in the order listed, so their times should rise; tickAtMs is the closing tick,
// which decides whether a last ESC is let go.
struct Case {
  const char* name;
  std::vector<Read> reads;
  int tickAtMs;
  std::vector<Key> expected;
};

TEST(InputParser, TurnsReadsIntoDosKeys) {
  const Key altEnter = extendedKey(scan::kEnter, mods::kAlt);
  // The default window is 10 ms and its end is already outside: a letter at 9 joins the ESC, one
  // at 10 follows a plain Esc. A second ESC releases the first and starts a new window, so with
  // ESC at 0 and 8 an x at 16 still becomes Alt+X. A character without an Alt key, such as é,
  // leaves Esc and itself. U+0085 gives no key at all, unlike the euro, which gives kRefusedChar.
  const Case cases[] = {
      {"lone Esc once the window passed", {{0, ch(kEscChar)}}, 10, {keys::kEsc}},
      {"lone Esc still waits inside the window", {{0, ch(kEscChar)}}, 9, {}},
      {"Esc x inside the window", {{0, ch(kEscChar)}, {3, ch('x')}}, 50, {altKey('X')}},
      {"Esc X inside the window", {{0, ch(kEscChar)}, {9, ch('X')}}, 50, {altKey('X')}},
      {"Esc then x after the window",
       {{0, ch(kEscChar)}, {10, ch('x')}},
       50,
       {keys::kEsc, charKey('x')}},
      {"Esc Esc", {{0, ch(kEscChar)}, {1, ch(kEscChar)}}, 50, {keys::kEsc, keys::kEsc}},
      {"Esc Esc x",
       {{0, ch(kEscChar)}, {1, ch(kEscChar)}, {2, ch('x')}},
       50,
       {keys::kEsc, altKey('X')}},
      {"Esc Esc x, second window measured from the second Esc",
       {{0, ch(kEscChar)}, {8, ch(kEscChar)}, {16, ch('x')}},
       50,
       {keys::kEsc, altKey('X')}},
      {"Alt+digit", {{0, ch(kEscChar)}, {1, ch('3')}}, 50, {extendedKey(122, mods::kAlt)}},
      {"Alt+shifted digit is Alt+digit",
       {{0, ch(kEscChar)}, {1, ch('!')}},
       50,
       {extendedKey(120, mods::kAlt)}},
      {"Alt+minus", {{0, ch(kEscChar)}, {1, ch('-')}}, 50, {extendedKey(130, mods::kAlt)}},
      {"Alt+slash", {{0, ch(kEscChar)}, {1, ch('?')}}, 50, {extendedKey(53, mods::kAlt)}},
      {"Alt+Space", {{0, ch(kEscChar)}, {1, ch(' ')}}, 50, {Key{0x3920, mods::kAlt}}},
      {"Alt+Enter", {{0, ch(kEscChar)}, {1, ch(0x0D)}}, 50, {altEnter}},
      {"Alt+Backspace",
       {{0, ch(kEscChar)}, {1, ch(0x7F)}},
       50,
       {extendedKey(scan::kBackspace, mods::kAlt)}},
      {"Alt+Tab", {{0, ch(kEscChar)}, {1, ch(0x09)}}, 50, {extendedKey(165, mods::kAlt)}},
      {"Alt+Up", {{0, ch(kEscChar)}, {1, sp(NamedKey::kUp)}}, 50, {extendedKey(152, mods::kAlt)}},
      {"Alt+F1", {{0, ch(kEscChar)}, {1, sp(NamedKey::kF1)}}, 50, {extendedKey(104, mods::kAlt)}},
      {"Esc then an accented letter stays two keys",
       {{0, ch(kEscChar)}, {1, ch(U'é')}},
       50,
       {keys::kEsc, charKey(0x82)}},
      {"Esc then a refused character is Esc and the refusal",
       {{0, ch(kEscChar)}, {1, ch(U'€')}},
       50,
       {keys::kEsc, keys::kRefusedChar}},
      {"Esc then Ctrl+C keeps Ctrl+C",
       {{0, ch(kEscChar)}, {1, ch(0x03)}},
       50,
       {keys::kEsc, keys::kCtrlC}},
      {"Latin-1 e acute is text", {{0, ch(U'é')}}, 50, {charKey(0x82)}},
      {"Latin-1 ae from a terminal without meta is text", {{0, ch(U'æ')}}, 50, {charKey(0x91)}},
      {"n tilde", {{0, ch(U'ñ')}}, 50, {charKey(0xA4)}},
      {"u umlaut and A ring", {{0, ch(U'ü')}, {0, ch(U'Å')}}, 50, {charKey(0x81), charKey(0x8F)}},
      {"box drawing typed", {{0, ch(U'│')}}, 50, {charKey(0xB3)}},
      {"euro refused", {{0, ch(U'€')}}, 50, {keys::kRefusedChar}},
      {"emoji refused", {{0, ch(U'\U0001F600')}}, 50, {keys::kRefusedChar}},
      {"a picture glyph is no Ctrl key", {{0, ch(U'☺')}}, 50, {keys::kRefusedChar}},
      {"C1 control refused", {{0, ch(0x85)}}, 50, {}},
      {"printable ASCII",
       {{0, ch('a')}, {0, ch('Z')}, {0, ch('~')}},
       50,
       {charKey('a'), charKey('Z'), charKey('~')}},
      {"Enter", {{0, ch(0x0D)}}, 50, {keys::kEnter}},
      {"Tab", {{0, ch(0x09)}}, 50, {keys::kTab}},
      {"Backspace as ^H", {{0, ch(0x08)}}, 50, {keys::kBackspace}},
      {"Backspace as DEL", {{0, ch(0x7F)}}, 50, {keys::kBackspace}},
      {"Ctrl+C", {{0, ch(0x03)}}, 50, {keys::kCtrlC}},
      {"Ctrl+S", {{0, ch(0x13)}}, 50, {charKey(0x13)}},
      {"Ctrl+Q", {{0, ch(0x11)}}, 50, {charKey(0x11)}},
      {"Ctrl+Space", {{0, ch(0)}}, 50, {extendedKey(3, mods::kCtrl)}},
      {"arrows",
       {{0, sp(NamedKey::kUp)},
        {0, sp(NamedKey::kDown)},
        {0, sp(NamedKey::kLeft)},
        {0, sp(NamedKey::kRight)}},
       50,
       {keys::kUp, keys::kDown, keys::kLeft, keys::kRight}},
      {"cursor block",
       {{0, sp(NamedKey::kHome)},
        {0, sp(NamedKey::kEnd)},
        {0, sp(NamedKey::kPgUp)},
        {0, sp(NamedKey::kPgDn)},
        {0, sp(NamedKey::kIns)},
        {0, sp(NamedKey::kDel)}},
       50,
       {keys::kHome, keys::kEnd, keys::kPgUp, keys::kPgDn, keys::kIns, keys::kDel}},
      {"Backspace key", {{0, sp(NamedKey::kBackspace)}}, 50, {keys::kBackspace}},
      {"Shift+Tab", {{0, sp(NamedKey::kBackTab)}}, 50, {keys::kShiftTab}},
      {"keypad Enter", {{0, sp(NamedKey::kKeypadEnter)}}, 50, {keys::kEnter}},
      {"function keys",
       {{0, sp(NamedKey::kF1)},
        {0, sp(NamedKey::kF10)},
        {0, sp(NamedKey::kF11)},
        {0, sp(NamedKey::kF12)}},
       50,
       {extendedKey(59), extendedKey(68), extendedKey(133), extendedKey(134)}},
      {"shifted function keys",
       {{0, sp(NamedKey::kF1, mods::kShift)}, {0, sp(NamedKey::kF12, mods::kShift)}},
       50,
       {extendedKey(84, mods::kShift), extendedKey(136, mods::kShift)}},
      {"Ctrl+F5", {{0, sp(NamedKey::kF5, mods::kCtrl)}}, 50, {extendedKey(98, mods::kCtrl)}},
      {"Alt+F11 decoded by the terminal",
       {{0, sp(NamedKey::kF11, mods::kAlt)}},
       50,
       {extendedKey(139, mods::kAlt)}},
      {"Ctrl+arrows",
       {{0, sp(NamedKey::kLeft, mods::kCtrl)},
        {0, sp(NamedKey::kRight, mods::kCtrl)},
        {0, sp(NamedKey::kPgUp, mods::kCtrl)}},
       50,
       {extendedKey(115, mods::kCtrl), extendedKey(116, mods::kCtrl),
        extendedKey(132, mods::kCtrl)}},
      {"Shift+Home keeps the Home scan code",
       {{0, sp(NamedKey::kHome, mods::kShift)}},
       50,
       {extendedKey(scan::kHome, mods::kShift)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputParser parser;
    for (const Read& read : c.reads) parser.feed(read.token, kStart + milliseconds(read.atMs));
    // The latest ESC in the table comes at 8, so a tick at 50 leaves none waiting.
    parser.tick(kStart + milliseconds(c.tickAtMs));
    EXPECT_EQ(describe(drain(parser)), describe(c.expected));
  }
}

// Bytes of text as the terminal sends them: UTF-8 is decoded, and a byte that is no part of a
// character is refused on its own (the text box beeps), keeping every key after it.
TEST(InputParser, TextBytesRefuseWhatIsNotUtf8AndKeepTheRest) {
  const Key refused = keys::kRefusedChar;
  const Key e = charKey(0x82);  // é in code page 850
  // A sequence that starts well and is cut short costs one refusal for all its bytes: E2 82 before
  // x gives one. A byte that cannot follow its lead breaks the sequence at once, so E0 80 AF gives
  // three. F4 8F BF BF is well formed and is refused once, as a whole character. The literal
  // "ab\xFF" closes before "cd" because a hex escape would take the c and d as further digits.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"a paste with a stray byte",
       "ab\xFF"
       "cd",
       {charKey('a'), charKey('b'), refused, charKey('c'), charKey('d')}},
      {"two-byte and three-byte characters", "\xC3\xA9\xE2\x82\xAC", {e, refused}},
      {"a sequence broken off by ASCII",
       "\xE2\x82"
       "x",
       {refused, charKey('x')}},
      {"a sequence broken off by another lead byte", "\xC3\xC3\xA9", {refused, e}},
      {"a lone continuation byte",
       "\x80"
       "a",
       {refused, charKey('a')}},
      {"an overlong form",
       "\xC0\xAF"
       "a",
       {refused, refused, charKey('a')}},
      {"an overlong three-byte form", "\xE0\x80\xAF", {refused, refused, refused}},
      {"a surrogate", "\xED\xA0\x80", {refused, refused, refused}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {refused, refused, refused, refused}},
      {"the last character", "\xF4\x8F\xBF\xBF", {refused}},
      {"an unfinished character waits", "a\xC3", {charKey('a')}},
      {"Esc then a two-byte letter", "\x1B\xC3\xA9", {keys::kEsc, e}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputParser parser;
    for (char byte : c.bytes) parser.feedByte(static_cast<uint8_t>(byte), kStart);
    // This lets go of a held ESC but does not give up on an unfinished character: after "a\xC3"
    // only the a comes out.
    parser.tick(kStart + milliseconds(50));
    EXPECT_EQ(describe(drain(parser)), describe(c.expected));
  }
}

// E2 82 still lacks its third byte when PgDn arrives. The pair is refused once, and that refusal
// must come before PgDn to keep the keys in typing order; the a then starts afresh.
TEST(InputParser, ANamedKeyEndsAnUnfinishedCharacter) {
  InputParser parser;
  parser.feedByte(0xE2, kStart);
  parser.feedByte(0x82, kStart);
  parser.feed(sp(NamedKey::kPgDn), kStart);
  parser.feedByte('a', kStart);
  EXPECT_EQ(describe(drain(parser)),
            describe(std::vector<Key>{keys::kRefusedChar, keys::kPgDn, charKey('a')}));
}

// With a 40 ms window an ESC at 5 sets the deadline to 45, so a tick at 44 queues nothing. The q,
// stamped 30, lies inside the window, joins the ESC as Alt+Q and clears the deadline. With no ESC
// held there is no deadline.
TEST(InputParser, DeadlineIsTheEndOfTheAltWindow) {
  InputParser parser(milliseconds(40));
  EXPECT_EQ(parser.deadline(), std::nullopt);
  parser.feed(ch(kEscChar), kStart + milliseconds(5));
  EXPECT_EQ(parser.deadline(), kStart + milliseconds(45));
  parser.tick(kStart + milliseconds(44));
  EXPECT_FALSE(parser.hasKey());
  parser.feed(ch('q'), kStart + milliseconds(30));
  EXPECT_EQ(parser.deadline(), std::nullopt);
  EXPECT_EQ(describe(drain(parser)), describe(std::vector<Key>{altKey('Q')}));
}

// Without the flush the x, one millisecond later, would join the ESC as Alt+X.
TEST(InputParser, FlushEndsAWaitingEscAtOnce) {
  InputParser parser;
  parser.feed(ch(kEscChar), kStart);
  parser.flush();
  parser.feed(ch('x'), kStart + milliseconds(1));
  EXPECT_EQ(describe(drain(parser)), describe(std::vector<Key>{keys::kEsc, charKey('x')}));
}

TEST(InputParser, ModifiedKeyNamesFromTerminfo) {
  struct NameCase {
    const char* name;
    std::optional<InputToken> token;
  };
  // The number is one more than a sum of Shift 1, Alt 2 and Ctrl 4: in kLFT6, 6 - 1 = 5 is Shift
  // and Ctrl. No number means Shift. 1 and 9 lie outside 2 to 8 and give no token, as do an
  // unknown name and an empty one.
  const NameCase cases[] = {
      {"kUP", sp(NamedKey::kUp, mods::kShift)},
      {"kUP5", sp(NamedKey::kUp, mods::kCtrl)},
      {"kDN3", sp(NamedKey::kDown, mods::kAlt)},
      {"kLFT6", sp(NamedKey::kLeft, mods::kShift | mods::kCtrl)},
      {"kRIT8", sp(NamedKey::kRight, mods::kShift | mods::kAlt | mods::kCtrl)},
      {"kHOM5", sp(NamedKey::kHome, mods::kCtrl)},
      {"kEND2", sp(NamedKey::kEnd, mods::kShift)},
      {"kPRV5", sp(NamedKey::kPgUp, mods::kCtrl)},
      {"kNXT7", sp(NamedKey::kPgDn, mods::kAlt | mods::kCtrl)},
      {"kIC5", sp(NamedKey::kIns, mods::kCtrl)},
      {"kDC3", sp(NamedKey::kDel, mods::kAlt)},
      {"kDC9", std::nullopt},
      {"kUP1", std::nullopt},
      {"kxIN", std::nullopt},
      {"", std::nullopt},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(tokenForKeyName(c.name), c.token) << c.name;
  }
}

// Whatever the reads and their timing, every ESC ends as exactly one key: Esc or an Alt key.
TEST(InputParser, RandomStreamsResolveEveryEsc) {
  // No token here carries Alt, so an Alt key in the output can only come from an ESC; adding one
  // that does would upset the count below. Listing ESC three times makes it one pick in seven.
  const InputToken pool[] = {
      ch(kEscChar),
      ch(kEscChar),
      ch(kEscChar),
      ch('a'),
      ch('Q'),
      ch('7'),
      ch('-'),
      ch(' '),
      ch(U'é'),
      ch(U'€'),
      ch(0x0D),
      ch(0x7F),
      ch(0x03),
      ch(0),
      ch(0x85),
      ch(U'☺'),
      sp(NamedKey::kUp),
      sp(NamedKey::kF12, mods::kShift),
      sp(NamedKey::kLeft, mods::kCtrl),
      sp(NamedKey::kBackTab),
      sp(NamedKey::kKeypadEnter),
  };
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, std::size(pool) - 1);
  std::uniform_int_distribution<int> gapUs(0, 25000);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int run = 0; run < 300; ++run) {
    // Windows run from 1 to 20 ms and gaps from 0 to 25 ms, so reads fall on both sides of the
    // deadline.
    InputParser parser(milliseconds(1 + run % 20));
    Clock::time_point now = kStart;
    int escs = 0;
    // This vector does not hide the namespace in keys::kEsc below, because a name before :: is not
    // looked up among variables.
    std::vector<Key> keys;
    for (int i = 0; i < 200; ++i) {
      now += std::chrono::microseconds(gapUs(random));
      if (coin(random) == 0) {
        parser.tick(now);
      } else {
        const InputToken& token = pool[pick(random)];
        escs += !token.named && token.ch == kEscChar;
        parser.feed(token, now);
      }
      if (coin(random) == 0) {
        for (const Key& key : drain(parser)) keys.push_back(key);
      }
    }
    // An hour is past any of these windows, so a last held ESC becomes a key; without this tick
    // the count could fall one short.
    parser.tick(now + std::chrono::hours(1));
    EXPECT_EQ(parser.deadline(), std::nullopt);
    for (const Key& key : drain(parser)) keys.push_back(key);
    int escKeys = 0;
    for (const Key& key : keys) {
      EXPECT_NE(key.code, 0) << "run " << run;
      // An ESC joined to another key counts through the Alt modifier, one left alone through kEsc.
      // The || adds at most 1 for a key.
      escKeys += key == keys::kEsc || (key.modifiers & mods::kAlt) != 0;
    }
    EXPECT_EQ(escKeys, escs) << "run " << run;
  }
}

}  // namespace
}  // namespace wayfarlex
