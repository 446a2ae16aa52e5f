#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace wayfarlex {

// The match marks of a data file's listings: entry n says whether listing n was selected (9) or
// not (0); entry 0 is never used. Held as one bit a listing, sized once for the whole file from
// memory the system hands out zeroed and untouched, so a first search pays for the pages of its
// marks only as the scan writes them, and a huge file read partway costs next to nothing.
class MatchMarks {
 public:
  static constexpr int16_t kSelected = 9;
  static constexpr int16_t kNotSelected = 0;

  MatchMarks() = default;
  MatchMarks(const MatchMarks& other);
  MatchMarks& operator=(const MatchMarks& other);
  MatchMarks(MatchMarks&&) noexcept = default;
  MatchMarks& operator=(MatchMarks&&) noexcept = default;
  ~MatchMarks() = default;

  // Entries 0 .. count - 1, every one `mark`.
  void assign(size_t count, int16_t mark);
  // Every entry kNotSelected, and room for entries 0 .. lastListing. Throws std::bad_alloc.
  void reset(int32_t lastListing);
  void clear() { assign(0, kNotSelected); }

  size_t size() const { return size_; }
  int16_t operator[](size_t n) const { return selected(n) ? kSelected : kNotSelected; }
  bool selected(size_t n) const { return ((words_[n / 64] >> (n % 64)) & 1U) != 0; }
  // The first selected entry from n on, or size() when there is none: a word at a time, so
  // walking the selection of a large file costs its words, not its listings.
  size_t nextSelected(size_t n) const {
    if (n >= size_) return size_;
    size_t word = n / 64;
    uint64_t bits = words_[word] & (~uint64_t{0} << (n % 64));
    while (bits == 0) {
      if (++word >= wordsFor(size_)) return size_;
      bits = words_[word];
    }
    return std::min(size_, word * 64 + static_cast<size_t>(std::countr_zero(bits)));
  }
  // Sets entry n, which must lie inside size().
  void set(size_t n, bool selected) {
    const uint64_t bit = uint64_t{1} << (n % 64);
    if (selected) {
      words_[n / 64] |= bit;
    } else {
      words_[n / 64] &= ~bit;
    }
  }
  // Sets entry n as the old table of marks was set: only kSelected selects.
  void setMark(size_t n, int16_t mark) { set(n, mark == kSelected); }
  // Marks entries first .. first + verdicts.size() - 1 from verdicts of 0 or 1, which they held
  // as kNotSelected before.
  void markRun(size_t first, std::span<const uint8_t> verdicts);

  bool operator==(const MatchMarks& other) const;

 private:
  struct FreeWords {
    void operator()(uint64_t* words) const { std::free(words); }
  };
  static size_t wordsFor(size_t entries) { return (entries + 63) / 64; }

  std::unique_ptr<uint64_t[], FreeWords> words_;
  size_t size_ = 0;
};

}  // namespace wayfarlex
