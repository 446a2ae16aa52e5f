#include "platform/text_format.h"

namespace wayfarlex {

std::string numberText(long value) {
  // Negate in unsigned arithmetic so that the most negative long has a magnitude too.
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  std::string text = std::to_string(magnitude);
  text.insert(text.begin(), value < 0 ? '-' : ' ');
  text += ' ';
  return text;
}

int nextPrintZone(int column0) {
  // Floor division, so that a column left of the screen still finds zone 0 next.
  int zone = column0 >= 0 ? column0 / kPrintZoneWidth : -((-column0 - 1) / kPrintZoneWidth) - 1;
  return (zone + 1) * kPrintZoneWidth;
}

std::string repeatChar(int count, uint8_t ch) {
  if (count <= 0) return {};
  return std::string(static_cast<size_t>(count), static_cast<char>(ch));
}

}  // namespace wayfarlex
