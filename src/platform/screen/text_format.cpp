#include "platform/screen/text_format.h"

#include <charconv>

namespace wayfarlex {

size_t numberTextInto(long value, std::array<char, kNumberTextCapacity>& out) {
  // Negate in unsigned arithmetic so that the most negative long has a magnitude too.
  const unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  out[0] = value < 0 ? '-' : ' ';
  char* end = std::to_chars(out.data() + 1, out.data() + out.size() - 1, magnitude).ptr;
  *end++ = ' ';
  return static_cast<size_t>(end - out.data());
}

std::string numberText(long value) {
  std::array<char, kNumberTextCapacity> text;
  return std::string(text.data(), numberTextInto(value, text));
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
