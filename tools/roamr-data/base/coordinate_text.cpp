/*
 * Turns coordinates into text and back, independent of the locale, with std::from_chars and
 * std::to_chars. Reading goes through one strict parser, which the stored-field reader calls after
 * skipping leading blanks. Writing has three forms: one squeezed into the stored width, one
 * shortest for messages, one in plain decimals for CSV. All three write negative zero as 0.
 */
#include "roamr-data/base/coordinate_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace wayfarlex::data {
namespace {

constexpr size_t kStoredWidth = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> parseCleanNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool digits = false;
  bool point = false;
  for (const char c : text) {
    if (isDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) {
    return std::nullopt;
  }
  // from_chars takes no leading plus, so the sign was stripped above and is put back at the end. A
  // number too large for a double is refused here.
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Comparisons with NaN are false, so it counts as out of range.
bool isLatitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }
bool isLongitude(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }

std::optional<std::string> offTheEarth(double longitude, double latitude) {
  if (isLongitude(longitude) && isLatitude(latitude)) return std::nullopt;
  return "longitude " + messageNumberText(longitude) + ", latitude " + messageNumberText(latitude) +
         " is no place on the earth: longitude -180 to 180, latitude -90 to 90";
}

std::string storedCoordinateText(double degrees) {
  std::array<char, 64> buffer{};
  // Fewer decimals are tried until the text fits: 118.24368 takes 11 characters with seven
  // decimals and first fits with four, as 118.2437.
  for (int decimals = 7; decimals >= 0; --decimals) {
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                         std::chars_format::fixed, decimals);
    std::string text(buffer.data(), end);
    if (ec != std::errc() || text.size() > kStoredWidth) {
      continue;
    }
    // Zeros are cut only when there is a point, so a whole number keeps its own: 34.50000 becomes
    // 34.5, and 34.00000 becomes 34.
    if (text.find('.') != std::string::npos) {
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') {
        text.pop_back();
      }
    }
    // -0.00000001 first fits as -0.00000, which the cut above leaves as -0.
    if (text == "-0") {
      text = "0";
    }
    return text;
  }
  return {};  // no coordinate in range is this long
}

std::optional<double> readStoredCoordinate(std::string_view decoded) {
  const size_t start = decoded.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  return parseCleanNumber(decoded.substr(start));
}

std::string messageNumberText(double value) {
  if (value == 0) {
    return "0";
  }
  if (std::isnan(value)) {
    return "nan";
  }
  // Shortest form, exponent and all: 1e300 has 301 digits in plain decimals.
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string degreesText(double degrees) {
  if (degrees == 0) {
    return "0";  // never "-0"
  }
  std::array<char, 64> buffer{};
  // Fixed, never "1e-05": build reads back only plain decimals.
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                       std::chars_format::fixed);
  // A value whose plain decimals overflow the 64 characters gives an empty string.
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace wayfarlex::data
