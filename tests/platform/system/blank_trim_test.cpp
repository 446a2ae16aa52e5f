/*
 * Checks trimBlanks against a table of texts, each with the set of characters to treat as blanks
 * and the result expected.
 */
#include "platform/system/blank_trim.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wayfarlex {
namespace {

TEST(BlankTrim, DropsTheBlanksAtEitherEndAndKeepsTheInnerOnes) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"  NORTH  AMERICA ", " ", "NORTH  AMERICA"},
      {"ZOO", " ", "ZOO"},
      {"", " ", ""},
      {"    ", " ", ""},
      // Only the blanks named are dropped.
      {"\t 62701 \t", " ", "\t 62701 \t"},
      {"\t 62701 \t", " \t", "62701"},
      {" \r\n", " \t\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimBlanks(c.text, c.blanks), c.trimmed) << c.text;
  // The compiler evaluates this call, so trimBlanks must stay constexpr; without a second argument
  // it must still drop spaces.
  static_assert(trimBlanks("  CA ") == "CA");
}

}  // namespace
}  // namespace wayfarlex
