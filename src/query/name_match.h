#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/name_trigrams.h"
#include "listing/stored_capitals.h"
#include "platform/system/runtime_error.h"
#include "query/criteria.h"
#include "query/indexed_answer.h"

namespace wayfarlex {

// The name search's test of one listing: does the place name, in capitals, hold the search text
// as one contiguous run of bytes, anywhere in its 40 stored bytes, trailing padding included?
// The text is put into stored form once, and the name's stored bytes are taken in capitals
// through a table of stored forms, so a name kept in small letters (a file from elsewhere) is
// found as well and nothing is decoded; a damaged name (a byte below the offset) is compared
// like any other.
class NameMatch {
 public:
  static constexpr size_t kNameWidth = field::kPlaceName.width;

  // `plain` is the search text as typed (code page 850, in capitals).
  explicit NameMatch(std::string_view plain, int scrambleOffset = kScrambleOffset);

  // The search text in stored form; nullopt when a character has none.
  const std::optional<std::string>& stored() const { return stored_; }
  // False for a text that no stored name can hold: longer than the name field, or with a
  // character that has no stored form.
  bool canMatch() const { return canMatch_; }

  bool matches(ListingBytes listing) const {
    return canMatch_ && holds(listing.data() + field::kPlaceName.offset);
  }

  // As a scan's test: of a listing, or of the name's stored bytes in the sidecar (at least 15
  // bytes readable past them). The test raises no error.
  static constexpr bool kReadsEntries = false;
  static constexpr bool kReadsNames = true;
  bool operator()(ListingBytes listing) const { return matches(listing); }
  bool readsSidecar() const { return true; }
  // The entries are not read for this test: only their count counts.
  bool judgeEntries(std::span<const IndexEntry> entries, const uint8_t* names,
                    uint8_t* verdicts) const {
    for (size_t i = 0; i < entries.size(); ++i) {
      verdicts[i] = static_cast<uint8_t>(canMatch_ && holds(names + i * kIndexNameBytes));
    }
    return false;
  }
  [[noreturn]] void raise() const { throw RuntimeError(err::kIllegalFunctionCall); }

  // The search's answer from the sidecar's name index, the same as the scan's, its candidates
  // confirmed on the sidecar's names column; nothing when the sidecar has no name index (one of
  // version 3), it or a group of names it reads is damaged, or the column is the cheaper way: a
  // text shorter than three bytes, or one whose rarest trigram is in too many names. The name
  // test raises no error, so the answer never fails. `goOn`, when given, is asked between its
  // reads; told to stop, it gives nothing.
  std::optional<IndexedAnswer> answerFromIndex(const ListingIndex& index,
                                               const std::function<bool()>& goOn = {}) const;

 private:
  // The same from a name index already open, its candidates confirmed on the names column at
  // `namesOffset` of `sidecar`.
  std::optional<IndexedAnswer> answerFromTrigrams(const NameTrigramIndex& trigrams,
                                                  const RandomFile& sidecar, uint64_t namesOffset,
                                                  const std::function<bool()>& goOn) const;
  bool holds(const uint8_t* name) const;
  bool holdsCapitals(const uint8_t* name) const;

  std::optional<std::string> stored_;
  StoredCapitals storedCapitals_{};
  int scrambleOffset_ = 0;
  bool simdCapitals_ = false;  // the stored ASCII letters stay below 128
  std::array<uint8_t, kNameWidth> text_{};
  size_t length_ = 0;
  bool canMatch_ = false;
};

// The longest text the name entry takes, as typed.
inline constexpr size_t kLongestTypedName = 40;

// The search text as the name search wants it: in the name entry's capitals, then without the
// blanks at either end (inner blanks stay as typed).
std::string nameSearchText(std::string_view typed);

// The name criteria as the search takes them from the name entry, and their test: SearchName in
// stored form, as the search has always left it (a text without one stays as it is).
struct PreparedName {
  Criteria criteria;
  NameMatch match;
};
PreparedName prepareNameCriteria(const Criteria& criteria, int scrambleOffset = kScrambleOffset);

}  // namespace wayfarlex
