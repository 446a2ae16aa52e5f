#include "roamr-data/base/markup_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wayfarlex::testing {
namespace {

struct EscapeCase {
  std::string text;
  std::string json;
  std::string xml;
};

TEST(MarkupText, EscapesWhatEachFormatCannotHoldAsIs) {
  const EscapeCase cases[] = {
      {"plain", "\"plain\"", "plain"},
      {"say \"hi\" 'there'", R"("say \"hi\" 'there'")", "say &quot;hi&quot; &apos;there&apos;"},
      {"a<b>&c ]]> -->", "\"a<b>&c ]]> -->\"", "a&lt;b&gt;&amp;c ]]&gt; --&gt;"},
      {"back\\slash", R"("back\\slash")", "back\\slash"},
      // JSON escapes every control code; XML keeps TAB and LF, keeps CR as a reference, and
      // has no form at all for the others.
      {"\x01\t\n\r\x1F\x7F", R"("\u0001\u0009\u000a\u000d\u001f\u007f")",
       "\xEF\xBF\xBD\t\n&#13;\xEF\xBF\xBD\x7F"},
      {std::string("nul\0!", 5), R"("nul\u0000!")", "nul\xEF\xBF\xBD!"},
      // Code page 850 letters pass as UTF-8.
      {"CAF\xC3\x89 \xC3\xB1\xC3\xBC \xE2\x96\x91", "\"CAF\xC3\x89 \xC3\xB1\xC3\xBC \xE2\x96\x91\"",
       "CAF\xC3\x89 \xC3\xB1\xC3\xBC \xE2\x96\x91"},
      // Not UTF-8, and the two non-characters XML 1.0 excludes.
      {"a\xFF!", "\"a\xEF\xBF\xBD!\"", "a\xEF\xBF\xBD!"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\"\xEF\xBF\xBE\xEF\xBF\xBF\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(data::jsonString(c.text), c.json) << c.text;
    EXPECT_EQ(data::xmlText(c.text), c.xml) << c.text;
  }
}

TEST(MarkupText, NumbersArePlainDecimalsThatReadBack) {
  EXPECT_EQ(data::numberText(-149.9725), "-149.9725");
  EXPECT_EQ(data::numberText(0.00001), "0.00001");  // never 1e-05: xsd:decimal has no exponent
  EXPECT_EQ(data::numberText(-0.0), "0");
  EXPECT_EQ(data::milesText(3.14159), "3.14");
  EXPECT_EQ(data::milesText(0), "0.00");
  EXPECT_EQ(data::milesText(std::nan("")), "");
}

}  // namespace
}  // namespace wayfarlex::testing
