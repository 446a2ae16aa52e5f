#include "roamr-data/zip_and_phone.h"

#include <gtest/gtest.h>

namespace wayfarlex::testing {
namespace {

TEST(ZipAndPhone, ZipCodesInTheFormsPeopleWriteThem) {
  struct Case {
    std::string text;
    std::optional<std::string> zip;
  };
  const Case cases[] = {
      {"87501", "87501"}, {"87501-4321", "87501"}, {"875014321", "87501"}, {" 87501 ", "87501"},
      {"6040", "06040"},  {"501", "00501"},        {"87501-43", {}},       {"8750", "08750"},
      {"87", {}},         {"875012", {}},          {"8750l", {}},          {"87501 4321", {}},
      {"", {}},           {"-87501", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data::normalizedZip(c.text), c.zip) << c.text;
  }
}

TEST(ZipAndPhone, PhoneNumbersInTheCommonUsForms) {
  struct Case {
    std::string text;
    std::optional<std::string> areaCode;  // nullopt: refused
    std::string number;
  };
  const Case cases[] = {
      {"555-0102", "", "555-0102"},
      {"5550102", "", "555-0102"},
      {"(505) 555-0102", "505", "555-0102"},
      {"(505)555-0102", "505", "555-0102"},
      {"505-555-0102", "505", "555-0102"},
      {"505.555.0102", "505", "555-0102"},
      {"505 555 0102", "505", "555-0102"},
      {"5055550102", "505", "555-0102"},
      {"+1 505 555 0102", "505", "555-0102"},
      {"1-505-555-0102", "505", "555-0102"},
      {" 1 (505) 555-0102 ", "505", "555-0102"},
      {"555-010", {}, ""},           // six digits
      {"505-555-01023", {}, ""},     // eleven, not starting with 1
      {"+44 20 7946 0958", {}, ""},  // another country
      {"(50) 5555-0102", {}, ""},    // parentheses round no area code
      {"(505 555-0102", {}, ""},     // not closed
      {"(555) 0102", {}, ""},        // an area code and seven digits are needed
      {"055-555-0102", {}, ""},      // no area code starts with 0
      {"505-155-0102", {}, ""},      // nor an exchange with 1
      {"505-555-0102 x12", {}, ""},  // an extension
      {"555-0102/3", {}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<data::PhoneNumber> phone = data::normalizedPhone(c.text);
    ASSERT_EQ(phone.has_value(), c.areaCode.has_value());
    if (phone) {
      EXPECT_EQ(phone->areaCode, *c.areaCode);
      EXPECT_EQ(phone->number, c.number);
    }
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
