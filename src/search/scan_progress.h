#pragma once

#include <array>
#include <cstdint>

#include "platform/screen/text_format.h"
#include "platform/screen/text_printer.h"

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

  void show(int32_t recNum, int32_t blockCount, int32_t matchCount) {
    if (blockCount != blockCount_ || recNum < percentFrom_ || recNum >= percentUntil_) {
      showPercent(recNum, blockCount);
    }
    if (matchCount != count_.value) update(count_, row_ + 1, matchCount);
  }

 private:
  struct Shown {
    long value = -1;
    std::array<char, kNumberTextCapacity> text{};
    size_t length = 0;
  };
  void update(Shown& shown, int row, long value);
  bool countUp(Shown& shown, int row);
  // Prints the percentage and works out the listings for which it stays the same, so that it
  // is computed about a hundred times a scan rather than once a listing.
  void showPercent(int32_t recNum, int32_t blockCount);

  TextPrinter& out_;
  int row_;
  int col_;
  Shown percent_;
  Shown count_;
  int32_t blockCount_ = -1;
  int64_t percentFrom_ = 0;   // the percentage shown holds from this listing
  int64_t percentUntil_ = 0;  // to the one before this
};

}  // namespace wayfarlex
