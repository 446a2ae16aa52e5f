#pragma once

#include <cstdint>

#include "platform/text_printer.h"

namespace wayfarlex {

// The share of the file searched after `recNum` of `blockCount` listings, as a whole percentage
// with halves rounded to the even neighbour (12.5 shows as 12, 37.5 as 38).
int percentSearched(int32_t recNum, int32_t blockCount);

// The two running figures of a scan's progress screen. A figure is printed again only when it
// changed: the cells come out the same, and a million listings cost next to nothing.
class ScanFigures {
 public:
  ScanFigures(TextPrinter& out, int row, int col) : out_(out), row_(row), col_(col) {}

  void show(int32_t recNum, int32_t blockCount, int32_t matchCount);

 private:
  void printAt(int row, long value);

  TextPrinter& out_;
  int row_;
  int col_;
  long shownPercent_ = -1;
  long shownCount_ = -1;
};

}  // namespace wayfarlex
