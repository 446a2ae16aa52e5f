/*
 * Turns loosely written US telephone numbers and ZIP codes into fixed forms, or nullopt when the
 * text fits none. A phone text is cut at a list separator and at an extension, then reduced to its
 * digits and judged by their count and leading digits. A ZIP is judged by its length and by which
 * positions hold digits.
 */
#include "roamr-data/us_phone_zip.h"

#include <algorithm>
#include <cctype>

namespace wayfarlex::data {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// Where an extension starts ("x12", "ext 12", "ext. 12", "extension 12"), or npos.
size_t extensionStart(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "ext" has to be tried before "x": in "0102 ext 5" a search for "x" first would cut inside the
  // word and leave an "e", which usPhone refuses.
  for (const std::string_view marker : {"extension", "ext", "x", "#"}) {
    const size_t at = lower.find(marker);
    if (at != std::string::npos) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<UsPhone> usPhone(std::string_view text) {
  text = text.substr(0, text.find_first_of(";,"));
  text = trimmed(text.substr(0, extensionStart(text)));
  if (text.starts_with("+1")) {
    text.remove_prefix(2);
  } else if (text.starts_with('+')) {
    return std::nullopt;  // another country's number
  }
  std::string digits;
  for (const char c : text) {
    if (isDigit(c)) {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') {
      return std::nullopt;
    }
  }
  if (digits.size() == 11 && digits.front() == '1') digits.erase(0, 1);
  // The length test comes first, so that positions 0 and 3, the first digits of the area code and
  // the exchange, exist.
  if (digits.size() != 10 || digits[0] < '2' || digits[3] < '2') return std::nullopt;
  return UsPhone{digits.substr(0, 3), digits.substr(3, 3) + "-" + digits.substr(6)};
}

std::optional<std::string> usZipCode(std::string_view text) {
  text = trimmed(text);
  const auto digitsAt = [&](size_t from, size_t count) {
    // The length is checked before the iterators are formed, so a short text gives false instead
    // of a read past its end.
    return text.size() >= from + count &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count), isDigit);
  };
  if (!digitsAt(0, 5)) return std::nullopt;
  const bool plainZip = text.size() == 5;
  const bool joinedPlusFour = text.size() == 9 && digitsAt(5, 4);
  const bool plusFour = text.size() == 10 && (text[5] == '-' || text[5] == ' ') && digitsAt(6, 4);
  if (!plainZip && !joinedPlusFour && !plusFour) return std::nullopt;
  return std::string(text.substr(0, 5));
}

}  // namespace wayfarlex::data
