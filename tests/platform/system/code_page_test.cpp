/*
 * Checks the translation between code page 850 bytes and Unicode in both directions, the capital
 * letters of those bytes and the UTF-8 output. Loops over all 256 bytes state the rules that hold
 * for the whole page, while tables of samples pin single glyphs, so an entry that is valid but
 * wrong can still be caught. The tests of capitals share one table: it lists the conversions to
 * expect and, by what it leaves out, the high bytes that must stay as they are.
 */
#include "platform/system/code_page.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace wayfarlex {
namespace {

// Covers both control ranges of Unicode, 0x00 to 0x1F and 0x7F to 0x9F. A glyph from either would
// act on a terminal and not be drawn.
bool isControlCodepoint(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

TEST(CodePage, EveryByteHasADrawableGlyph) {
  for (int b = 0; b < 256; ++b) {
    char32_t glyph = cp850ToUnicode(static_cast<uint8_t>(b));
    EXPECT_FALSE(isControlCodepoint(glyph)) << "byte " << b;
    // Surrogates are no characters of their own and have no valid UTF-8 form.
    EXPECT_FALSE(glyph >= 0xD800 && glyph <= 0xDFFF) << "byte " << b;
    EXPECT_LE(glyph, U'\U0010FFFF') << "byte " << b;
  }
}

TEST(CodePage, PrintableAsciiIsItself) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp850ToUnicode(static_cast<uint8_t>(b)), char32_t(b));
}

TEST(CodePage, SampleGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  // Low bytes have pictures here: 0x0A is a drawn shape, not a line feed. Byte 0x00 is drawn as a
  // blank, the same glyph as 0x20.
  const Case cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'},      {0x0A, U'◙'},      {0x0D, U'♪'},
      {0x14, U'¶'}, {0x15, U'§'}, {0x1B, U'←'}, {0x1F, U'▼'},      {0x7F, U'⌂'},      {0x80, U'Ç'},
      {0x82, U'é'}, {0x9A, U'Ü'}, {0x9E, U'×'}, {0x9F, U'ƒ'},      {0xB0, U'░'},      {0xB3, U'│'},
      {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xD5, U'ı'},      {0xDA, U'┌'},      {0xDB, U'█'},
      {0xE1, U'ß'}, {0xF2, U'‗'}, {0xFE, U'■'}, {0xF0, U'\u00AD'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp850ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
}

TEST(CodePage, EveryGlyphMapsBackToItsByte) {
  // Bytes whose glyph another byte also has; the glyph belongs to the text byte.
  const std::map<int, int> shared = {{0x00, 0x20}, {0x14, 0xF4}, {0x15, 0xF5}};
  for (int b = 0; b < 256; ++b) {
    auto it = shared.find(b);
    // Byte 0x14 gives the pilcrow, which maps back to 0xF4. A byte that is not in the map must
    // come back as itself.
    int expected = it == shared.end() ? b : it->second;
    EXPECT_EQ(unicodeToCp850(cp850ToUnicode(static_cast<uint8_t>(b))),
              std::optional<uint8_t>(expected))
        << "byte " << b;
  }
}

TEST(CodePage, OnlyTheListedBytesShareAGlyph) {
  std::set<char32_t> glyphs;
  for (int b = 0; b < 256; ++b) glyphs.insert(cp850ToUnicode(static_cast<uint8_t>(b)));
  // Three bytes repeat a glyph, which leaves 253 different ones; one more clash would make the set
  // smaller.
  EXPECT_EQ(glyphs.size(), 256u - 3u);
}

TEST(CodePage, TypedLettersFindTheirBytes) {
  struct Case {
    char32_t cp;
    uint8_t byte;
  };
  const Case cases[] = {
      {U'é', 0x82}, {U'ñ', 0xA4}, {U'ü', 0x81}, {U'Ñ', 0xA5}, {U'ß', 0xE1}, {U'A', 0x41},
      {U'~', 0x7E}, {U' ', 0x20}, {U'¶', 0xF4}, {U'§', 0xF5}, {U'█', 0xDB}, {U'\u00A0', 0xFF},
  };
  // These bytes are all 0x20 or above and none is 0x7F, so the plain and the typed lookup must
  // agree. The pilcrow and the section sign give 0xF4 and 0xF5, not the picture bytes 0x14 and
  // 0x15.
  for (const Case& c : cases) {
    EXPECT_EQ(unicodeToCp850(c.cp), std::optional<uint8_t>(c.byte))
        << "U+" << std::hex << uint32_t(c.cp);
    EXPECT_EQ(typedCharToCp850(c.cp), std::optional<uint8_t>(c.byte))
        << "U+" << std::hex << uint32_t(c.cp);
  }
}

TEST(CodePage, RefusesWhatHasNoByte) {
  // U+007F is refused although byte 0x7F exists, because that byte stands for the house glyph. The
  // last value lies one past the end of Unicode, which a character literal cannot express, hence
  // the cast.
  const char32_t refused[] = {
      U'\0', U'\t', U'\r', U'\x1B', U'\x7F',   U'\x80',   U'\x9F',       U'€',
      U'😀',  U'Ā',  U'Ÿ',  U'▮',    U'\uFFFD', U'\uFEFF', U'\U0010FFFF', char32_t(0x110000),
  };
  for (char32_t cp : refused) {
    EXPECT_EQ(unicodeToCp850(cp), std::nullopt) << "U+" << std::hex << uint32_t(cp);
    EXPECT_EQ(typedCharToCp850(cp), std::nullopt) << "U+" << std::hex << uint32_t(cp);
  }
}

TEST(CodePage, TypedPictureGlyphIsNotAControlKey) {
  for (uint8_t b : {0x01, 0x03, 0x0D, 0x13, 0x1B, 0x1F, 0x7F}) {
    char32_t glyph = cp850ToUnicode(b);
    EXPECT_EQ(unicodeToCp850(glyph), std::optional<uint8_t>(b));
    // The plain lookup finds the byte, but the typed one must refuse it: a typed left arrow would
    // otherwise arrive as 0x1B, which is Escape, and a typed note as 0x0D, which is Enter.
    EXPECT_EQ(typedCharToCp850(glyph), std::nullopt) << "byte " << int(b);
  }
}

TEST(CodePage, AppendUtf8) {
  struct Case {
    char32_t cp;
    std::string utf8;
  };
  // The cases sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000. Surrogates and values past 0x10FFFF come out as U+FFFD, the bytes EF BF BD.
  const Case cases[] = {
      {U'A', "A"},
      {U'\0', std::string(1, '\0')},
      {U'\x7F', "\x7F"},
      {U'\x80', "\xC2\x80"},
      {U'é', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'─', "\xE2\x94\x80"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'😀', "\xF0\x9F\x98\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
      {char32_t(0xD800), "\xEF\xBF\xBD"},
      {char32_t(0xDFFF), "\xEF\xBF\xBD"},
      {char32_t(0x110000), "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // The text already there shows that the function appends and does not replace.
    std::string out = "x";
    appendUtf8(out, c.cp);
    EXPECT_EQ(out, "x" + c.utf8) << "U+" << std::hex << uint32_t(c.cp);
  }
}

// The glyphs stand beside the bytes so that a mistyped byte in the table fails as a wrong glyph
// before its capital is judged.
struct CapitalCase {
  uint8_t small;
  uint8_t capital;
  char32_t smallGlyph;
  char32_t capitalGlyph;
};

// Letters without a capital of their own in the code page lose the accent (ÿ, ª, º).
constexpr CapitalCase kCapitalCases[] = {
    {0x81, 0x9A, U'ü', U'Ü'}, {0x82, 0x90, U'é', U'É'}, {0x83, 0xB6, U'â', U'Â'},
    {0x84, 0x8E, U'ä', U'Ä'}, {0x85, 0xB7, U'à', U'À'}, {0x86, 0x8F, U'å', U'Å'},
    {0x87, 0x80, U'ç', U'Ç'}, {0x88, 0xD2, U'ê', U'Ê'}, {0x89, 0xD3, U'ë', U'Ë'},
    {0x8A, 0xD4, U'è', U'È'}, {0x8B, 0xD8, U'ï', U'Ï'}, {0x8C, 0xD7, U'î', U'Î'},
    {0x8D, 0xDE, U'ì', U'Ì'}, {0x91, 0x92, U'æ', U'Æ'}, {0x93, 0xE2, U'ô', U'Ô'},
    {0x94, 0x99, U'ö', U'Ö'}, {0x95, 0xE3, U'ò', U'Ò'}, {0x96, 0xEA, U'û', U'Û'},
    {0x97, 0xEB, U'ù', U'Ù'}, {0x98, 'Y', U'ÿ', U'Y'},  {0x9B, 0x9D, U'ø', U'Ø'},
    {0xA0, 0xB5, U'á', U'Á'}, {0xA1, 0xD6, U'í', U'Í'}, {0xA2, 0xE0, U'ó', U'Ó'},
    {0xA3, 0xE9, U'ú', U'Ú'}, {0xA4, 0xA5, U'ñ', U'Ñ'}, {0xA6, 'A', U'ª', U'A'},
    {0xA7, 'O', U'º', U'O'},  {0xC6, 0xC7, U'ã', U'Ã'}, {0xE4, 0xE5, U'õ', U'Õ'},
    {0xE7, 0xE8, U'þ', U'Þ'}, {0xEC, 0xED, U'ý', U'Ý'},
};

TEST(Capitals, AccentedSmallLettersBecomeTheirCapitals) {
  for (const CapitalCase& c : kCapitalCases) {
    EXPECT_EQ(cp850ToUnicode(c.small), c.smallGlyph) << "byte " << int(c.small);
    EXPECT_EQ(cp850ToUnicode(c.capital), c.capitalGlyph) << "byte " << int(c.capital);
    EXPECT_EQ(toCapital(c.small), c.capital) << "byte " << int(c.small);
  }
}

TEST(Capitals, AsciiLettersOnlyChange) {
  for (int b = 0; b < 128; ++b) {
    bool small = b >= 'a' && b <= 'z';
    EXPECT_EQ(toCapital(static_cast<uint8_t>(b)), small ? b - 'a' + 'A' : b) << "byte " << b;
  }
}

TEST(Capitals, EveryOtherHighByteStays) {
  // Whatever the table does not list as a small letter must stay: capitals, line-drawing
  // characters and the sharp s among them.
  std::set<int> converted;
  for (const CapitalCase& c : kCapitalCases) converted.insert(c.small);
  for (int b = 128; b < 256; ++b) {
    if (converted.count(b) == 0) {
      EXPECT_EQ(toCapital(static_cast<uint8_t>(b)), b) << "byte " << b;
    }
  }
  EXPECT_EQ(toCapital(0xD0), 0xD0);  // ð, although Ð exists
}

TEST(Capitals, CapitalsStayCapitals) {
  for (int b = 0; b < 256; ++b) {
    uint8_t capital = toCapital(static_cast<uint8_t>(b));
    // Converting twice must equal converting once: 0x98 gives Y, and Y stays Y.
    EXPECT_EQ(toCapital(capital), capital) << "byte " << b;
  }
}

TEST(Capitals, Strings) {
  struct Case {
    std::string text;
    std::string capitals;
  };
  // The zero byte inside the last case must not end the text, so that string is built with its
  // length.
  const Case cases[] = {
      {"", ""},
      {"Grand Canyon 2", "GRAND CANYON 2"},
      {"caf\x82 ni\xA4o", "CAF\x90 NI\xA5O"},
      {"\x98\xA6\xA7\xD0\xE1!", "YAO\xD0\xE1!"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(toCapitals(c.text), c.capitals) << c.text;
}

// Printed text for a UTF-8 reader: the page structure stays, letters become theirs, and any other
// control byte a listing holds is printed as its glyph, never sent on as a control code.
TEST(PrintedText, KeepsTheLineEndsAndFormFeedAndDrawsEveryOtherControlByte) {
  struct Case {
    std::string cp850;
    std::string utf8;
  };
  // The literals are split after \x90 and \x80 because a hex escape takes in every hex digit that
  // follows: the E or the A would become part of the number.
  const Case cases[] = {
      {"", ""},
      {"PLAIN LINE\r\n\f\r\n", "PLAIN LINE\r\n\f\r\n"},
      {"MUS\x90"
       "E FRAN\x80"
       "AIS\r\n",
       "MUS\u00C9E FRAN\u00C7AIS\r\n"},
      {"bell\x07 esc\x1B tab\t del\x7F", "bell\u2022 esc\u2190 tab\u25CB del\u2302"},
      {std::string("nul\0", 4), "nul "},
  };
  for (const Case& c : cases) EXPECT_EQ(printedTextToUtf8(c.cp850), c.utf8) << c.cp850;
}

}  // namespace
}  // namespace wayfarlex
