#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "query/match_marks.h"

namespace wayfarlex {

// What a search selected: the marks of listings 1 to BlockCount, their count, and the first and
// the last marked.
struct Selection {
  // FirstMatch before any match. A file may hold listing 9999 and more: the first match
  // replaces it whatever its number.
  static constexpr int32_t kNoFirstMatch = 9999;

  MatchMarks MatchList;
  int32_t MatchCount = 0;
  int32_t FirstMatch = 0;
  int32_t LastMatch = 0;

  // Before a scan of `listingCount` listings: nothing marked.
  void startScan(int32_t listingCount) {
    MatchList.reset(listingCount);
    MatchCount = 0;
    FirstMatch = kNoFirstMatch;
    LastMatch = 1;
  }
  // Listing n's verdict, as the scan reaches it.
  void mark(int32_t n, bool selected) {
    if (!selected) return;
    MatchList.set(static_cast<size_t>(n), true);
    if (MatchCount == 0 || n < FirstMatch) FirstMatch = n;
    ++MatchCount;
    LastMatch = std::max(LastMatch, n);
  }
  // Listings first .. first + verdicts.size() - 1 (a verdict is 0 or 1), as mark() does one by
  // one; returns the count before the last of them.
  int32_t markRun(int32_t first, std::span<const uint8_t> verdicts) {
    MatchList.markRun(static_cast<size_t>(first), verdicts);
    int32_t selected = 0;
    for (const uint8_t verdict : verdicts) selected += verdict;
    if (selected > 0) {
      size_t low = 0;
      while (verdicts[low] == 0) ++low;
      size_t high = verdicts.size() - 1;
      while (verdicts[high] == 0) --high;
      const int32_t firstHere = first + static_cast<int32_t>(low);
      if (MatchCount == 0 || firstHere < FirstMatch) FirstMatch = firstHere;
      LastMatch = std::max(LastMatch, first + static_cast<int32_t>(high));
    }
    MatchCount += selected;
    return MatchCount - verdicts.back();
  }
};

}  // namespace wayfarlex
