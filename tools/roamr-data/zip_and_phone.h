#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// The forms in which people write US ZIP codes and telephone numbers, brought to the fields of a
// listing. Each takes the text as written and gives the stored form, or nothing when the text is
// none of the accepted forms.

// "87501", "87501-4321" and "875014321" give "87501"; three or four digits ("6040", a ZIP whose
// leading zeros a spreadsheet dropped) are padded with zeros. Blanks around it are ignored.
std::optional<std::string> normalizedZip(std::string_view text);
// What normalizedZip accepts, for a message.
inline constexpr std::string_view kZipForms = "5 digits, or ZIP+4 as 87501-4321";

// A number as the listing stores it: the area code (3 digits, empty when the text had none) and
// the number as NNN-NNNN.
struct PhoneNumber {
  std::string areaCode;
  std::string number;
};
// "555-0102", "5550102", "(505) 555-0102", "505-555-0102", "505.555.0102", "505 555 0102",
// "5055550102", "+1 505 555 0102" and "1-505-555-0102": digits with blanks, hyphens, dots and
// a parenthesised area code between them; seven digits, ten, or eleven with the country code 1
// first. An area code or exchange starting with 0 or 1 is no US number.
std::optional<PhoneNumber> normalizedPhone(std::string_view text);
inline constexpr std::string_view kPhoneForms = "555-0102 or (505) 555-0102";

// An area code as written alone: "505" or "(505)".
std::optional<std::string> normalizedAreaCode(std::string_view text);

}  // namespace wayfarlex::data
