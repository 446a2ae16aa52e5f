/*
 * Checks ZIP codes, phone numbers and area codes as people write them and rebuilds them in one
 * stored form. The source passed in decides which loose forms are accepted. normalizedPhone first
 * cuts the text down to one number without its extension, then gathers the digits while checking
 * the marks between them, and last judges the number by how many digits it has.
 */
#include "roamr-data/compose/zip_and_phone.h"

#include <algorithm>
#include <cctype>

#include "platform/system/blank_trim.h"
#include "roamr-data/base/ascii_case.h"

namespace wayfarlex::data {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

// The first digit of a US area code or exchange is 2 to 9.
bool isLeadDigit(char c) { return c >= '2' && c <= '9'; }

// Where an extension starts ("x12", "ext 12", "ext. 12", "extension 12", "#12"), or npos.
size_t extensionStart(std::string_view text) {
  // Most numbers hold no letter at all.
  if (std::none_of(text.begin(), text.end(), [](char c) {
        return c == '#' || std::isalpha(static_cast<unsigned char>(c)) != 0;
      })) {
    return std::string_view::npos;
  }
  const std::string lower = inLowerCase(text);
  // The longer markers come first: a search for "x" in "ext 12" would hit its second letter and
  // leave an "e" behind, which normalizedPhone refuses.
  for (const std::string_view marker : {"extension", "ext", "x", "#"}) {
    const size_t at = lower.find(marker);
    if (at != std::string::npos) return at;
  }
  return std::string_view::npos;
}

// The one number an OSM phone tag gives: the first of several.
std::string_view firstNumberOfTag(std::string_view text) {
  return text.substr(0, text.find_first_of(";,"));
}

}  // namespace

std::optional<std::string> normalizedZip(std::string_view text, UsTextSource source) {
  text = trimBlanks(text, " \t");
  const bool fromTag = source == UsTextSource::kOsmTag;
  if (text.size() == 10 && (text[5] == '-' || (fromTag && text[5] == ' ')) &&
      allDigits(text.substr(0, 5)) && allDigits(text.substr(6))) {
    return std::string(text.substr(0, 5));
  }
  // Empty text passes this test, as it holds no wrong character, and is refused at the end for its
  // length.
  if (!allDigits(text)) return std::nullopt;
  if (text.size() == 5 || text.size() == 9) return std::string(text.substr(0, 5));
  // "6040" becomes "06040".
  if (!fromTag && (text.size() == 3 || text.size() == 4)) {
    return std::string(5 - text.size(), '0') + std::string(text);
  }
  return std::nullopt;
}

std::optional<PhoneNumber> normalizedPhone(std::string_view text, UsTextSource source) {
  const bool fromTag = source == UsTextSource::kOsmTag;
  // Done before the search for an extension, so that one belonging to a later number neither cuts
  // this one nor sets extensionDropped.
  if (fromTag) text = firstNumberOfTag(text);
  const size_t extension = extensionStart(text);
  const bool extensionDropped = extension != std::string_view::npos;
  text = trimBlanks(text.substr(0, extension), " \t");
  std::string digits;
  bool plus = false;
  int opened = 0;  // parentheses: at most one pair, round the area code
  size_t digitsAtOpen = 0;
  // OSM mappers also write "505/555-0102".
  const std::string_view separators = fromTag ? " -./" : " -.";
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      digits += c;
    } else if (c == '+' && i == 0) {
      plus = true;
    } else if (c == '(' && opened == 0) {
      opened = 1;
      // The count so far may include a country code: in "+1 (505) 555-0102" it is 1 here and 4 at
      // the closing mark, which makes the 3 digits wanted.
      digitsAtOpen = digits.size();
    } else if (c == ')' && opened == 1) {
      // Only an area code goes in parentheses.
      if (digits.size() - digitsAtOpen != 3) return std::nullopt;
      opened = 2;
    } else if (separators.find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  // A parenthesis was opened and not closed.
  if (opened == 1) return std::nullopt;
  // Eleven digits with a leading 1 lose it, with or without a plus; a plus before anything else is
  // refused.
  if (digits.size() == 11 && digits[0] == '1') {
    digits.erase(0, 1);
  } else if (plus) {
    return std::nullopt;  // another country's number
  }
  PhoneNumber phone;
  // Ten digits split into area code and number. Seven pass only from a table and without
  // parentheses, so "(555) 0102" is refused.
  if (digits.size() == 10) {
    if (!isLeadDigit(digits[0])) return std::nullopt;
    phone.areaCode = digits.substr(0, 3);
    digits.erase(0, 3);
  } else if (digits.size() != 7 || opened != 0 || source != UsTextSource::kTable) {
    return std::nullopt;
  }
  // Seven digits are left on either path, and the first of them starts the exchange.
  if (!isLeadDigit(digits[0])) return std::nullopt;
  phone.number = digits.substr(0, 3) + "-" + digits.substr(3);
  phone.extensionDropped = extensionDropped;
  return phone;
}

std::optional<std::string> normalizedAreaCode(std::string_view text) {
  text = trimBlanks(text, " \t");
  if (text.size() == 5 && text.front() == '(' && text.back() == ')') text = text.substr(1, 3);
  if (text.size() != 3 || !allDigits(text) || !isLeadDigit(text[0])) return std::nullopt;
  return std::string(text);
}

}  // namespace wayfarlex::data
