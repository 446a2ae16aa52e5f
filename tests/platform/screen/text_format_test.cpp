/*
 * Checks the helpers that build printed text, each over a table of cases: the numeric print form,
 * the column of the next print zone and a repeated character.
 */
#include "platform/screen/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace wayfarlex {
namespace {

TEST(TextFormat, NumberText) {
  struct Case {
    long value;
    std::string text;
  };
  // The first place holds a minus or a blank, and one blank follows the digits. LONG_MIN is the
  // edge case, as its positive value does not fit in a long.
  const Case cases[] = {
      {0, " 0 "},
      {7, " 7 "},
      {-7, "-7 "},
      {10, " 10 "},
      {-100, "-100 "},
      {1234567, " 1234567 "},
      {LONG_MAX, " 9223372036854775807 "},
      {LONG_MIN, "-9223372036854775808 "},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(TextFormat, NextPrintZone) {
  struct Case {
    int column0;
    int zone;
  };
  // Zones are 14 columns wide, counted from 0. Column 13 leads to 14, but 14 already starts a zone
  // and leads to 28.
  const Case cases[] = {
      {0, 14},  {1, 14},  {13, 14}, {14, 28}, {27, 28}, {28, 42},
      {41, 42}, {42, 56}, {69, 70}, {70, 84}, {79, 84}, {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nextPrintZone(c.column0), c.zone) << c.column0;
}

TEST(TextFormat, RepeatChar) {
  struct Case {
    int count;
    uint8_t ch;
    std::string text;
  };
  const Case cases[] = {
      {3, 'x', "xxx"},
      {1, ' ', " "},
      {0, 'x', ""},
      {-2, 'x', ""},
      {4, 0xC4, "\xC4\xC4\xC4\xC4"},
      {2, 0, std::string(2, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(repeatChar(c.count, c.ch), c.text) << c.count;
}

}  // namespace
}  // namespace wayfarlex
