#include "search/scan_progress.h"

#include <algorithm>
#include <cmath>

namespace wayfarlex {

int percentSearched(int32_t recNum, int32_t blockCount) {
  // Single precision, as the figure has always been computed; nearbyint rounds halves to even.
  const float percent = static_cast<float>(recNum) / static_cast<float>(blockCount) * 100.0F;
  return static_cast<int>(std::nearbyint(percent));
}

bool ScanFigures::countUp(Shown& shown, int row) {
  // " 1299 " becomes " 1300 ": the digits from the right, carrying; a new digit in front
  // ("999" to "1000") takes the full path.
  CellGrid& grid = out_.grid();
  const uint8_t attr = out_.attr();
  for (size_t i = shown.length - 2; i >= 1; --i) {
    char& digit = shown.text[i];
    const bool carry = digit == '9';
    digit = carry ? '0' : static_cast<char>(digit + 1);
    grid.put(row - 1, col_ - 1 + static_cast<int>(i), static_cast<uint8_t>(digit), attr);
    if (!carry) {
      ++shown.value;
      return true;
    }
  }
  return false;
}

void ScanFigures::update(Shown& shown, int row, long value) {
  if (value == shown.value) return;
  // The count of a scan mostly grows by one.
  if (shown.value > 0 && value == shown.value + 1 && countUp(shown, row)) return;
  std::array<char, kNumberTextCapacity> text;
  const size_t length = numberTextInto(value, text);
  CellGrid& grid = out_.grid();
  const uint8_t attr = out_.attr();
  for (size_t i = 0; i < length; ++i) {
    if (i >= shown.length || text[i] != shown.text[i]) {
      grid.put(row - 1, col_ - 1 + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
    }
  }
  shown = Shown{value, text, length};
}

void ScanFigures::showPercent(int32_t recNum, int32_t blockCount) {
  const int percent = percentSearched(recNum, blockCount);
  update(percent_, row_, percent);
  blockCount_ = blockCount;
  // The percentage never falls as the listing number grows: search for the first listing that
  // shows more, and the last one that shows less. 64-bit, as a file may hold up to INT32_MAX
  // listings and the bounds lie one beyond.
  int64_t low = recNum;
  int64_t high = int64_t{std::max(recNum, blockCount)} + 1;
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (percentSearched(static_cast<int32_t>(mid), blockCount) > percent ? high : low) = mid;
  }
  percentUntil_ = high;
  low = int64_t{std::min(recNum, 0)} - 1;
  high = recNum;
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (percentSearched(static_cast<int32_t>(mid), blockCount) < percent ? low : high) = mid;
  }
  percentFrom_ = high;
}

}  // namespace wayfarlex
