#include "roamr-data/compose/zip_and_phone.h"

#include <gtest/gtest.h>

namespace wayfarlex::testing {
namespace {

using data::UsTextSource;

TEST(ZipAndPhone, ZipCodesInTheFormsPeopleWriteThem) {
  struct Case {
    std::string text;
    std::optional<std::string> fromTable;
    std::optional<std::string> fromOsmTag;
  };
  const Case cases[] = {
      {"87501", "87501", "87501"},
      {"87501-4321", "87501", "87501"},
      {"875014321", "87501", "87501"},
      {" 87501 ", "87501", "87501"},
      // Leading zeros a spreadsheet dropped; an OSM tag has no such excuse.
      {"6040", "06040", {}},
      {"501", "00501", {}},
      {"8750", "08750", {}},
      {"87501 4321", {}, "87501"},
      {"87501-43", {}, {}},
      {"87", {}, {}},
      {"875012", {}, {}},
      {"8750l", {}, {}},
      {"ABCDE", {}, {}},
      {"K1A 0B1", {}, {}},
      {"", {}, {}},
      {"-87501", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data::normalizedZip(c.text), c.fromTable) << c.text;
    EXPECT_EQ(data::normalizedZip(c.text, UsTextSource::kOsmTag), c.fromOsmTag) << c.text;
  }
}

// "505 555-0102" for an area code and a number, "555-0102" for a number alone, nullopt if
// refused.
std::optional<std::string> shown(const std::optional<data::PhoneNumber>& phone) {
  if (!phone) return std::nullopt;
  return phone->areaCode.empty() ? phone->number : phone->areaCode + " " + phone->number;
}

TEST(ZipAndPhone, PhoneNumbersInTheCommonUsForms) {
  struct Case {
    std::string text;
    std::optional<std::string> fromTable;
    std::optional<std::string> fromOsmTag;
  };
  const Case cases[] = {
      {"(505) 555-0102", "505 555-0102", "505 555-0102"},
      {"(505)555-0102", "505 555-0102", "505 555-0102"},
      {"505-555-0102", "505 555-0102", "505 555-0102"},
      {"505.555.0102", "505 555-0102", "505 555-0102"},
      {"505 555 0102", "505 555-0102", "505 555-0102"},
      {"5055550102", "505 555-0102", "505 555-0102"},
      {"+1 505 555 0102", "505 555-0102", "505 555-0102"},
      {"+1-505-555-0102", "505 555-0102", "505 555-0102"},
      {"+15055550102", "505 555-0102", "505 555-0102"},
      {"1-505-555-0102", "505 555-0102", "505 555-0102"},
      {"1 (505) 555-0102", "505 555-0102", "505 555-0102"},
      {" 1 (505) 555-0102 ", "505 555-0102", "505 555-0102"},
      // Without an area code: a spreadsheet may leave it to its own column, a tag may not.
      {"555-0102", "555-0102", {}},
      {"5550102", "555-0102", {}},
      // An extension is dropped from any source.
      {"505-555-0102 x12", "505 555-0102", "505 555-0102"},
      {"505-555-0102 ext. 12", "505 555-0102", "505 555-0102"},
      // Only in a tag: a slash, several numbers.
      {"505/555-0102", {}, "505 555-0102"},
      {"505-555-0102; 505-555-0199", {}, "505 555-0102"},
      {"555-0102/3", {}, {}},
      {"555-010", {}, {}},           // six digits
      {"505-555-01023", {}, {}},     // eleven, not starting with 1
      {"+44 20 7946 0958", {}, {}},  // another country
      {"1-800-FLOWERS", {}, {}},     // letters
      {"(50) 5555-0102", {}, {}},    // parentheses round no area code
      {"(505 555-0102", {}, {}},     // not closed
      {"(555) 0102", {}, {}},        // an area code and seven digits are needed
      {"055-555-0102", {}, {}},      // no area code starts with 0
      {"505-155-0102", {}, {}},      // nor an exchange with 1
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(data::normalizedPhone(c.text)), c.fromTable);
    EXPECT_EQ(shown(data::normalizedPhone(c.text, UsTextSource::kOsmTag)), c.fromOsmTag);
  }
}

TEST(ZipAndPhone, AreaCodesAloneOrInParentheses) {
  EXPECT_EQ(data::normalizedAreaCode("505"), "505");
  EXPECT_EQ(data::normalizedAreaCode(" (505) "), "505");
  EXPECT_EQ(data::normalizedAreaCode("50"), std::nullopt);
  EXPECT_EQ(data::normalizedAreaCode("5055"), std::nullopt);
  EXPECT_EQ(data::normalizedAreaCode("(505"), std::nullopt);
  EXPECT_EQ(data::normalizedAreaCode("105"), std::nullopt);
}

}  // namespace
}  // namespace wayfarlex::testing
