#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "listing/name_trigrams.h"
#include "platform/system/random_file.h"

namespace wayfarlex {

// The stored names of chosen listings, read from a sidecar's names column a few groups at a
// time and each group checked against the name index's check of it, so that confirming a
// handful of candidates reads a handful of groups, not whole blocks of the column.
class CheckedNames {
 public:
  // The column of kIndexNameBytes a listing from `namesOffset` of `file`; both outlive this.
  // `goOn`, when given, is asked before each read: told to stop, each() gives false.
  CheckedNames(const NameTrigramIndex& trigrams, const RandomFile& file, uint64_t namesOffset,
               std::function<bool()> goOn = {});

  // Calls keep(n, name) for each listing n of `listings` (ascending), `name` its stored bytes
  // with at least 16 more readable past them. False, with only some of them seen, when a group
  // cannot be read or fails its check, or when told to stop.
  template <class Keep>
  bool each(std::span<const int32_t> listings, Keep&& keep) {
    for (size_t i = 0; i < listings.size(); ++i) {
      const int32_t n = listings[i];
      if (n < 1 || n > count_) return false;
      if (n < runFirst_ || n >= runEnd_) {
        if ((goOn_ && !goOn_()) || !load(listings.subspan(i))) return false;
      }
      const auto group = static_cast<size_t>((n - runFirst_) / kNameGroupListings);
      if (!checked_[group] && !check(group)) return false;
      keep(n, bytes_.data() + static_cast<size_t>(n - runFirst_) * kIndexNameBytes);
    }
    return true;
  }

 private:
  // Reads the run of groups from the first of `listings` on, as far as the last group of the
  // run that one of them lies in.
  bool load(std::span<const int32_t> listings);
  bool check(size_t group);

  const NameTrigramIndex* trigrams_;
  const RandomFile* file_;
  uint64_t namesOffset_;
  std::function<bool()> goOn_;
  int32_t count_;
  int32_t runFirst_ = 0;  // the listings read: runFirst_ .. runEnd_ - 1, from a group's start
  int64_t runEnd_ = 0;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> checked_;  // per group of the run
  int32_t checksFirst_ = -1;      // the groups whose checks are at hand
  std::vector<uint64_t> checks_;
};

}  // namespace wayfarlex
