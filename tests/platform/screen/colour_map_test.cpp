/*
 * Checks how DOS attributes, a foreground and a background from 0 to 15, become curses colour
 * pairs and style flags with sixteen colours, with eight and with none. The tests of the two
 * colour modes turn the map's list of pairs into a table and look each style's pair up there, so a
 * style is judged by the colours its pair was initialised with and not by the pair's number.
 */
#include "platform/screen/colour_map.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/screen/cell.h"

namespace wayfarlex {
namespace {

constexpr int kCursesWhite = 7, kCursesBlack = 0;

TEST(ColourMap, DosColoursInCursesNumbers) {
  // DOS has blue in bit 0 and red in bit 2, curses the reverse, so those two bits swap while green
  // and brightness stay: 1 becomes 4, and 3 (011) becomes 6 (110).
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(dosToCursesColour(dos), expected[dos]) << dos;
}

// The colours a style's pair is initialised with; pair 0 is pinned to white on black.
std::map<short, ColourPairInit> pairTable(const ColourMap& map) {
  std::map<short, ColourPairInit> table{{0, {0, kCursesWhite, kCursesBlack}}};
  for (const ColourPairInit& init : map.pairInits()) {
    // A repeated pair number fails here, and so does a listed pair 0, which the table already
    // holds.
    EXPECT_TRUE(table.emplace(init.pair, init).second) << "pair " << init.pair << " twice";
  }
  return table;
}

TEST(ColourMap, SixteenColoursGiveEveryAttributeItsOwnExactPair) {
  ColourMap map(256, 65536, "tmux-256color");
  ASSERT_EQ(map.mode(), ColourMode::kSixteen);
  auto table = pairTable(map);
  // 255 listed pairs and the pinned pair 0 together cover 16 x 16 attributes.
  EXPECT_EQ(table.size(), 256u);
  std::set<short> used;
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
      const CursesStyle& style = map.style(makeAttr(fg, bg));
      EXPECT_FALSE(style.bold || style.blink || style.reverse);
      ASSERT_TRUE(table.count(style.pair));
      EXPECT_EQ(table[style.pair].foreground, dosToCursesColour(fg));
      EXPECT_EQ(table[style.pair].background, dosToCursesColour(bg));
      used.insert(style.pair);
    }
  }
  EXPECT_EQ(used.size(), 256u);
  EXPECT_EQ(map.style(makeAttr(7, 0)).pair, 0);
  EXPECT_EQ(*used.rbegin(), 255) << "a pair past 255 would need more than COLOR_PAIR's 8 bits";
}

TEST(ColourMap, EightColoursKeepTheLowBitsAndShowBrightForegroundsBold) {
  ColourMap map(8, 64, "xterm");
  ASSERT_EQ(map.mode(), ColourMode::kEight);
  auto table = pairTable(map);
  EXPECT_EQ(table.size(), 64u);
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
      const CursesStyle& style = map.style(makeAttr(fg, bg));
      ASSERT_TRUE(table.count(style.pair));
      // Foreground 12 takes the colour of 4, and bold alone tells the two apart.
      EXPECT_EQ(table[style.pair].foreground, dosToCursesColour(fg & 7));
      EXPECT_EQ(table[style.pair].background, dosToCursesColour(bg & 7));
      EXPECT_EQ(style.bold, fg >= 8);
      EXPECT_FALSE(style.blink);
    }
  }
  EXPECT_EQ(map.style(makeAttr(7, 0)).pair, 0);
}

TEST(ColourMap, BrightBackgroundBlinksOnlyOnTheLinuxConsole) {
  struct Case {
    const char* term;
    bool blinks;
  };
  const Case cases[] = {
      {"linux", true}, {"linux-16color", true}, {"xterm", false}, {"screen", false}, {"", false},
  };
  for (const Case& c : cases) {
    ColourMap map(8, 64, c.term);
    // Background 14 is 6 with the bright bit set, so both share a pair and blinking is the only
    // difference. Attribute (15, 6) shows that a bright foreground does not cause it.
    EXPECT_EQ(map.style(makeAttr(0, 14)).blink, c.blinks) << c.term;
    EXPECT_EQ(map.style(makeAttr(15, 6)).blink, false) << c.term;
    EXPECT_EQ(map.style(makeAttr(0, 14)).pair, map.style(makeAttr(0, 6)).pair) << c.term;
  }
}

TEST(ColourMap, ModeFollowsWhatTheTerminalOffers) {
  struct Case {
    int colours, pairs;
    ColourMode mode;
  };
  // Both counts must suffice: 256 colours with 64 pairs fall back to eight, and 8 colours with 32
  // pairs to monochrome.
  const Case cases[] = {
      {256, 65536, ColourMode::kSixteen}, {16, 256, ColourMode::kSixteen},
      {256, 64, ColourMode::kEight},      {8, 64, ColourMode::kEight},
      {8, 32, ColourMode::kMonochrome},   {0, 0, ColourMode::kMonochrome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourMap(c.colours, c.pairs, "xterm").mode(), c.mode)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

TEST(ColourMap, NoColorSetAndNotEmptyRefusesColours) {
  const struct {
    const char* value;
    bool refused;
  } cases[] = {{nullptr, false}, {"", false}, {"1", true}, {"0", true}, {"no", true}};
  // The value is not interpreted: "0" and "no" refuse colours just as "1" does.
  for (const auto& c : cases) {
    EXPECT_EQ(coloursRefused(c.value), c.refused) << (c.value ? c.value : "(not set)");
  }
}

TEST(ColourMap, WithoutColoursLightBackgroundsAreReverseVideo) {
  ColourMap map(0, 0, "vt100");
  EXPECT_TRUE(map.pairInits().empty());
  EXPECT_EQ(map.style(makeAttr(7, 0)), (CursesStyle{0, false, false, false}));
  // Background 1 is reversed as 7 is, and foreground 15 adds bold.
  EXPECT_EQ(map.style(makeAttr(15, 1)), (CursesStyle{0, true, false, true}));
  EXPECT_EQ(map.style(makeAttr(0, 7)), (CursesStyle{0, false, false, true}));
}

}  // namespace
}  // namespace wayfarlex
