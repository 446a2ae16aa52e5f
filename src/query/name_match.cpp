#include "query/name_match.h"

#include <algorithm>
#include <cstring>

#include "platform/screen/text_format.h"
#include "platform/system/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wayfarlex {

NameMatch::NameMatch(std::string_view plain, int scrambleOffset)
    : stored_(storedForm(plain, scrambleOffset)) {
  // A character whose stored form would pass 255 has none: no stored name can hold it, so a
  // text with one never matches; nor can a text longer than the name field.
  canMatch_ = stored_ && stored_->size() <= kNameWidth;
  if (canMatch_) {
    length_ = stored_->size();
    std::copy(stored_->begin(), stored_->end(), text_.begin());
  }
}

bool NameMatch::holds(const uint8_t* name) const {
  if (length_ == 0) return true;
  const size_t starts = kNameWidth - length_ + 1;  // where a run of length_ bytes can begin
  const size_t inner = length_ > 2 ? length_ - 2 : 0;
#if defined(__SSE2__)
  // Candidate starts hold the text's first byte there and its last byte length_ - 1 further on;
  // the bytes between are compared only at those. The loads stay inside the record: the name
  // field ends far before it does.
  const __m128i first = _mm_set1_epi8(static_cast<char>(text_[0]));
  const __m128i last = _mm_set1_epi8(static_cast<char>(text_[length_ - 1]));
  uint64_t candidates = 0;
  for (size_t at = 0; at < starts; at += 16) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + at));
    const __m128i tails =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + at + length_ - 1));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last));
    candidates |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(both))) << at;
  }
  candidates &= (uint64_t{1} << starts) - 1;
  while (candidates != 0) {
    const auto at = static_cast<size_t>(__builtin_ctzll(candidates));
    if (std::memcmp(name + at + 1, text_.data() + 1, inner) == 0) return true;
    candidates &= candidates - 1;
  }
  return false;
#else
  for (size_t at = 0; at < starts; ++at) {
    if (name[at] == text_[0] && name[at + length_ - 1] == text_[length_ - 1] &&
        std::memcmp(name + at + 1, text_.data() + 1, inner) == 0) {
      return true;
    }
  }
  return false;
#endif
}

std::string nameSearchText(std::string_view typed) {
  return std::string(trimBlanks(toCapitals(typed)));
}

NameMatch prepareNameCriteria(Criteria& criteria, int scrambleOffset) {
  criteria.SearchType = SearchKind::kName;
  NameMatch match(criteria.SearchName, scrambleOffset);
  if (match.stored()) criteria.SearchName = *match.stored();
  return match;
}

}  // namespace wayfarlex
