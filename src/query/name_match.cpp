#include "query/name_match.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "listing/checked_names.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"
#include "platform/system/blank_trim.h"
#include "platform/system/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wayfarlex {

NameMatch::NameMatch(std::string_view plain, int scrambleOffset)
    : stored_(storedForm(plain, scrambleOffset)),
      storedCapitals_(storedCapitals(scrambleOffset)),
      scrambleOffset_(scrambleOffset),
      simdCapitals_(scrambleOffset >= 0 && 'z' + scrambleOffset <= 127) {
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
  // The name in capitals, with room for the wide loads past its end.
  std::array<uint8_t, kNameWidth + 16> capitals{};
  size_t done = 0;
#if defined(__SSE2__)
  // ASCII small letters lose 0x20 sixteen at a time; a block with a byte past ASCII goes
  // through the table.
  if (simdCapitals_) {
    const __m128i beforeSmall = _mm_set1_epi8(static_cast<char>('a' - 1 + scrambleOffset_));
    const __m128i lastSmall = _mm_set1_epi8(static_cast<char>('z' + scrambleOffset_));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; done + 16 <= kNameWidth; done += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + done));
      if (_mm_movemask_epi8(bytes) != 0) break;
      const __m128i small =
          _mm_andnot_si128(_mm_cmpgt_epi8(bytes, lastSmall), _mm_cmpgt_epi8(bytes, beforeSmall));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(capitals.data() + done),
                       _mm_sub_epi8(bytes, _mm_and_si128(small, caseBit)));
    }
  }
#endif
  for (size_t i = done; i < kNameWidth; ++i) capitals[i] = storedCapitals_[name[i]];
  return holdsCapitals(capitals.data());
}

bool NameMatch::holdsCapitals(const uint8_t* name) const {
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

namespace {

// The index answers while the rarest trigram's list holds at most this share of the listings;
// past it the text is broad, and the column is read. Reading a list costs little (a list of
// every listing in a fifteenth of the column's time, warm); handing the answer on costs about
// a fortieth of a microsecond a selected listing against a sixtieth a listing for the column.
// Whole process, warm, against the column at a million and four million generated listings:
// ZOO (an eighth of the listings, its list alone) 0.42 of its time, "ER " (27 percent) 0.52
// and 0.48.
constexpr int32_t kExactShare = 3;
// A longer text's candidates are confirmed on the names column, a few groups of names at a
// time: HARBOR (its rarest list a twelfth of the listings) took 0.89 and 0.78 of the column's
// time, MUSEUM (an eighth) 1.03 and 0.97; HARBOR MUSEUM (a thirtieth) 0.48.
constexpr int32_t kConfirmShare = 10;
// A further list is intersected only while it is at most this many times the candidates left:
// longer, reading it costs more than confirming them.
constexpr size_t kIntersectRatio = 4;

}  // namespace

std::optional<IndexedAnswer> NameMatch::answerFromIndex(const ListingIndex& index,
                                                        const std::function<bool()>& goOn) const {
  if (canMatch_ && length_ < 3) return std::nullopt;
  const std::optional<SidecarSectionSpan> span = index.section(SidecarSectionKind::kNameTrigrams);
  if (!span) return std::nullopt;
  const std::optional<NameTrigramIndex> trigrams =
      NameTrigramIndex::open(index.file(), *span, index.listingCount());
  if (!trigrams) return std::nullopt;
  return answerFromTrigrams(*trigrams, index.file(),
                            sidecar::layoutOf(index.version(), index.listingCount()).names, goOn);
}

std::optional<IndexedAnswer> NameMatch::answerFromTrigrams(
    const NameTrigramIndex& trigrams, const RandomFile& sidecar, uint64_t namesOffset,
    const std::function<bool()>& goOn) const {
  const auto stopped = [&goOn] { return goOn && !goOn(); };
  const int32_t count = trigrams.listingCount();
  if (trigrams.scrambleOffset() != scrambleOffset_) return std::nullopt;
  // No name holds such a text: the scan selects nothing.
  if (!canMatch_) return IndexedAnswer{};
  if (length_ < 3) return std::nullopt;
  std::vector<NameTrigramIndex::List> lists;
  std::vector<NameTrigram> seen;
  for (size_t i = 0; i + 2 < length_; ++i) {
    const NameTrigram t = trigramOf(text_[i], text_[i + 1], text_[i + 2]);
    if (!isListedTrigram(t, scrambleOffset_) ||
        std::find(seen.begin(), seen.end(), t) != seen.end()) {
      continue;
    }
    seen.push_back(t);
    const std::optional<NameTrigramIndex::List> list = trigrams.find(t);
    if (!list || stopped()) return std::nullopt;
    // A trigram no name holds: neither does any name hold the text.
    if (list->length == 0) return IndexedAnswer{};
    lists.push_back(*list);
  }
  // Only a text with blanks at its end has no trigram the index lists.
  if (lists.empty()) return std::nullopt;
  std::sort(lists.begin(), lists.end(),
            [](const auto& a, const auto& b) { return a.length < b.length; });
  const uint32_t rarest = lists.front().length;
  if (rarest > static_cast<uint32_t>(count / (length_ == 3 ? kExactShare : kConfirmShare))) {
    return std::nullopt;
  }
  std::optional<std::vector<int32_t>> candidates = trigrams.listings(lists.front());
  if (!candidates || stopped()) return std::nullopt;
  if (length_ == 3) return IndexedAnswer{std::move(*candidates), std::nullopt};
  for (size_t k = 1; k < lists.size() && !candidates->empty(); ++k) {
    if (lists[k].length > candidates->size() * kIntersectRatio) break;
    const std::optional<std::vector<int32_t>> more = trigrams.listings(lists[k]);
    if (!more || stopped()) return std::nullopt;
    const auto end = std::set_intersection(candidates->begin(), candidates->end(), more->begin(),
                                           more->end(), candidates->begin());
    candidates->erase(end, candidates->end());
  }
  // Each candidate confirmed on its name, read a few checked groups of names at a time.
  IndexedAnswer answer;
  CheckedNames names(trigrams, sidecar, namesOffset, goOn);
  const bool read = names.each(*candidates, [&](int32_t n, const uint8_t* name) {
    if (holds(name)) answer.selected.push_back(n);
  });
  if (!read) return std::nullopt;
  return answer;
}

std::string nameSearchText(std::string_view typed) {
  return std::string(trimBlanks(toCapitals(typed)));
}

PreparedName prepareNameCriteria(const Criteria& criteria, int scrambleOffset) {
  PreparedName prepared{criteria, NameMatch(criteria.SearchName, scrambleOffset)};
  prepared.criteria.SearchType = SearchKind::kName;
  if (prepared.match.stored()) prepared.criteria.SearchName = *prepared.match.stored();
  return prepared;
}

}  // namespace wayfarlex
