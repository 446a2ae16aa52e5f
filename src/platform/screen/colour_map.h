#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wayfarlex {

// DOS numbers colours with blue in bit 0, curses with red in bit 0.
constexpr int dosToCursesColour(int dosColour) {
  return (dosColour & 0b1010) | (dosColour & 1) << 2 | (dosColour & 4) >> 2;
}

// How curses draws one DOS attribute byte.
struct CursesStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  // Only without colours: a light background shown as reverse video.
  bool reverse = false;
  friend bool operator==(const CursesStyle&, const CursesStyle&) = default;
};

struct ColourPairInit {
  short pair = 0;
  short foreground = 0;  // curses colour numbers
  short background = 0;
  friend bool operator==(const ColourPairInit&, const ColourPairInit&) = default;
};

enum class ColourMode : uint8_t { kSixteen, kEight, kMonochrome };

// Whether the user asks for no colour: the value of NO_COLOR (nullptr when it is not set) set
// and not empty, as the common convention has it. The screen then takes the monochrome look.
inline bool coloursRefused(const char* noColour) { return noColour != nullptr && *noColour != 0; }

// The colour pairs chosen so that white on black is pair 0, the terminal's default pair, which
// the backend pins to white on black.
class ColourMap {
 public:
  // `colours` and `pairs` as curses reports them (COLORS, COLOR_PAIRS; 0 without colour).
  ColourMap(int colours, int pairs, std::string_view term);

  ColourMode mode() const { return mode_; }
  const CursesStyle& style(uint8_t attr) const { return styles_[attr]; }
  // Every pair the styles use except pair 0.
  std::vector<ColourPairInit> pairInits() const;

 private:
  ColourMode mode_;
  std::array<CursesStyle, 256> styles_{};
};

}  // namespace wayfarlex
