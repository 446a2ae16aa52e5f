#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// A US telephone number as a listing holds it: the area code, and the number as "NNN-NNNN".
struct UsPhone {
  std::string areaCode;
  std::string number;
};

// The number in any of the common US forms: "(505) 555-0102", "505-555-0102", "505.555.0102",
// "505 555 0102", "5055550102", with "+1", "+1 " or "1-" in front, and an extension ("x12",
// "ext. 12") after it that is dropped. Of several numbers separated by ";" or "," the first is
// taken. Anything else (letters, too few or too many digits, an area code or exchange that starts
// with 0 or 1) gives nullopt.
std::optional<UsPhone> usPhone(std::string_view text);

// The 5-digit ZIP code of "87501" or of a ZIP+4 "87501-1234" (also "87501 1234", "875011234");
// nullopt for anything else.
std::optional<std::string> usZipCode(std::string_view text);

}  // namespace wayfarlex::data
