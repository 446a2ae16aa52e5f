#include "query/match_marks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace wayfarlex {
namespace {

// calloc, not a zero-filled vector: large blocks come straight from the system as pages that
// are zero until written, so untouched marks take no memory.
uint64_t* zeroedWords(size_t words) {
  if (words == 0) return nullptr;
  void* memory = std::calloc(words, sizeof(uint64_t));
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<uint64_t*>(memory);
}

}  // namespace

MatchMarks::MatchMarks(const MatchMarks& other)
    : words_(zeroedWords(wordsFor(other.size_))), size_(other.size_) {
  if (size_ > 0) std::memcpy(words_.get(), other.words_.get(), wordsFor(size_) * sizeof(uint64_t));
}

MatchMarks& MatchMarks::operator=(const MatchMarks& other) {
  if (this != &other) *this = MatchMarks(other);
  return *this;
}

void MatchMarks::assign(size_t count, int16_t mark) {
  words_.reset(zeroedWords(wordsFor(count)));
  size_ = count;
  if (mark == kSelected) {
    for (size_t n = 0; n < count; ++n) set(n, true);
  }
}

void MatchMarks::reset(int32_t lastListing) {
  const size_t entries = static_cast<size_t>(std::max(lastListing, 0)) + 1;
  // Fresh memory rather than the old table cleared: clearing would touch every page of it.
  words_.reset();
  size_ = 0;
  words_.reset(zeroedWords(wordsFor(entries)));
  size_ = entries;
}

static_assert(std::endian::native == std::endian::little, "marks are written a byte at a time");

void MatchMarks::markRun(size_t first, std::span<const uint8_t> verdicts) {
  size_t i = 0;
  // Up to a word boundary one at a time, then eight verdicts a multiply: bytes of 0 or 1 times
  // this constant gather their low bits into the top byte.
  for (; i < verdicts.size() && (first + i) % 8 != 0; ++i) {
    if (verdicts[i] != 0) set(first + i, true);
  }
  auto* bytes = reinterpret_cast<uint8_t*>(words_.get());
  for (; i + 8 <= verdicts.size(); i += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, verdicts.data() + i, 8);
    bytes[(first + i) / 8] = static_cast<uint8_t>((eight * 0x0102040810204080ULL) >> 56);
  }
  for (; i < verdicts.size(); ++i) {
    if (verdicts[i] != 0) set(first + i, true);
  }
}

bool MatchMarks::operator==(const MatchMarks& other) const {
  if (size_ != other.size_) return false;
  for (size_t n = 0; n < size_; ++n) {
    if (selected(n) != other.selected(n)) return false;
  }
  return true;
}

}  // namespace wayfarlex
