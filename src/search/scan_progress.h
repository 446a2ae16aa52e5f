#pragma once

#include <array>
#include <cstdint>

#include "platform/text_format.h"
#include "platform/text_printer.h"

namespace wayfarlex {

// The share of the file searched after `recNum` of `blockCount` listings, as a whole percentage
// with halves rounded to the even neighbour (12.5 shows as 12, 37.5 as 38).
int percentSearched(int32_t recNum, int32_t blockCount);

// The two running figures of a scan's progress screen, printed in the numeric print form at
// (row, col) and the row below, in the printer's colours. A scan shows them for every listing,
// so only the cells whose character changed are written: the screen comes out the same as
// printing the whole number, at a fraction of the cost.
class ScanFigures {
 public:
  ScanFigures(TextPrinter& out, int row, int col) : out_(out), row_(row), col_(col) {}

  void show(int32_t recNum, int32_t blockCount, int32_t matchCount);

 private:
  struct Shown {
    long value = -1;
    std::array<char, kNumberTextCapacity> text{};
    size_t length = 0;
  };
  void update(Shown& shown, int row, long value);
  bool countUp(Shown& shown, int row);

  TextPrinter& out_;
  int row_;
  int col_;
  Shown percent_;
  Shown count_;
};

}  // namespace wayfarlex
