#pragma once

#include <cstdint>

namespace wayfarlex {

// The 16 colours of the text screen, by their DOS numbers. Backgrounds use the same numbers.
enum class DosColour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

constexpr int colourNumber(DosColour colour) { return static_cast<int>(colour); }

}  // namespace wayfarlex
