#include "search/scan_progress.h"

#include <cmath>

namespace wayfarlex {

int percentSearched(int32_t recNum, int32_t blockCount) {
  // Single precision, as the figure has always been computed; nearbyint rounds halves to even.
  const float percent = static_cast<float>(recNum) / static_cast<float>(blockCount) * 100.0F;
  return static_cast<int>(std::nearbyint(percent));
}

void ScanFigures::printAt(int row, long value) {
  out_.locate(row, col_);
  out_.printNumber(value);
}

void ScanFigures::show(int32_t recNum, int32_t blockCount, int32_t matchCount) {
  const long percent = percentSearched(recNum, blockCount);
  if (percent != shownPercent_) {
    printAt(row_, percent);
    shownPercent_ = percent;
  }
  if (matchCount != shownCount_) {
    printAt(row_ + 1, matchCount);
    shownCount_ = matchCount;
  }
}

}  // namespace wayfarlex
