#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// The forms in which people write US ZIP codes and telephone numbers, brought to the fields of a
// listing. Each takes the text as written and gives the stored form, or nothing when the text is
// none of the accepted forms.

// Where the text was written, which decides how much is forgiven.
enum class UsTextSource {
  // A spreadsheet cell: a ZIP may have lost its leading zeros, a number may lack its area code.
  kTable,
  // An OSM tag: always a full number, but written freely ("505/555-0102", an extension after it,
  // several numbers in one tag), and a ZIP+4 may be split by a blank.
  kOsmTag,
  // A register's column (the museum files): a ZIP may have lost its leading zeros, a number is
  // always a full one with its area code.
  kRegister,
};

// "87501", "87501-4321" and "875014321" give "87501". From a table, three or four digits ("6040",
// a ZIP whose leading zeros a spreadsheet dropped) are padded with zeros; from an OSM tag,
// "87501 4321" is a ZIP+4 too. Blanks around it are ignored.
std::optional<std::string> normalizedZip(std::string_view text,
                                         UsTextSource source = UsTextSource::kTable);
// What normalizedZip accepts from a table, for a message.
inline constexpr std::string_view kZipForms = "5 digits, or ZIP+4 as 87501-4321";

// A number as the listing stores it: the area code (3 digits, empty when the text had none) and
// the number as NNN-NNNN.
struct PhoneNumber {
  std::string areaCode;
  std::string number;
  bool extensionDropped = false;  // an extension followed the number
};
// "555-0102", "5550102", "(505) 555-0102", "505-555-0102", "505.555.0102", "505 555 0102",
// "5055550102", "+1 505 555 0102" and "1-505-555-0102": digits with blanks, hyphens, dots and
// a parenthesised area code between them; seven digits, ten, or eleven with the country code 1
// first. An area code or exchange starting with 0 or 1 is no US number, nor one with another
// country's "+" code. An extension after the number ("x12", "ext. 12") is dropped, from any
// source. From an OSM tag the first of several numbers separated by ";" or "," is read and a "/"
// may separate the area code; from an OSM tag or a register, seven digits without an area code
// are refused.
std::optional<PhoneNumber> normalizedPhone(std::string_view text,
                                           UsTextSource source = UsTextSource::kTable);
inline constexpr std::string_view kPhoneForms = "555-0102 or (505) 555-0102";

// An area code as written alone: "505" or "(505)".
std::optional<std::string> normalizedAreaCode(std::string_view text);

}  // namespace wayfarlex::data
