/*
 * Works out once, for all 256 attribute bytes, how curses shows them in the colour depth at hand.
 * styleFor() and pairInits() must use the same pair numbering, or cells appear in the wrong
 * colours.
 */
#include "platform/screen/colour_map.h"

#include "platform/screen/cell.h"

namespace wayfarlex {
namespace {

ColourMode chooseMode(int colours, int pairs) {
  if (colours >= 16 && pairs >= 256) return ColourMode::kSixteen;
  if (colours >= 8 && pairs >= 64) return ColourMode::kEight;
  return ColourMode::kMonochrome;
}

CursesStyle styleFor(ColourMode mode, bool linuxConsole, uint8_t attr) {
  const int fg = attrForeground(attr);
  const int bg = attrBackground(attr);
  switch (mode) {
    case ColourMode::kSixteen:
      // The XOR makes white on black (0x07) pair 0 and undoes itself in pairInits(). Attribute
      // 0x1E gives 16 + 9 = 25, which decodes to background 1 and foreground 14.
      return {static_cast<short>(bg * 16 + (fg ^ 7))};
    case ColourMode::kEight:
      // The Linux console shows a blinking cell with a bright background instead.
      return {static_cast<short>((bg & 7) * 8 + ((fg & 7) ^ 7)), fg >= 8, bg >= 8 && linuxConsole};
    case ColourMode::kMonochrome:
      break;
  }
  // Without colour, 0x70 is reversed, but 0x80 is not, as its low background bits are zero.
  return {0, fg >= 8, false, (bg & 7) != 0};
}

}  // namespace

ColourMap::ColourMap(int colours, int pairs, std::string_view term)
    : mode_(chooseMode(colours, pairs)) {
  const bool linuxConsole = term.substr(0, 5) == "linux";
  for (int attr = 0; attr < 256; ++attr) {
    styles_[attr] = styleFor(mode_, linuxConsole, static_cast<uint8_t>(attr));
  }
}

std::vector<ColourPairInit> ColourMap::pairInits() const {
  const int colours = mode_ == ColourMode::kSixteen ? 16 : mode_ == ColourMode::kEight ? 8 : 0;
  std::vector<ColourPairInit> inits;
  // Monochrome has 0 colours, so the loop yields no pairs.
  for (int pair = 1; pair < colours * colours; ++pair) {
    int bg = pair / colours;
    int fg = (pair % colours) ^ 7;
    inits.push_back({static_cast<short>(pair), static_cast<short>(dosToCursesColour(fg)),
                     static_cast<short>(dosToCursesColour(bg))});
  }
  return inits;
}

}  // namespace wayfarlex
