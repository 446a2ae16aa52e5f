#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/system/runtime_error.h"
#include "query/indexed_answer.h"

namespace wayfarlex {

// One scan of a data file for any search, on one thread: the verdicts of listings 1, 2, 3, ...
// in order, from one of three sources. With a sidecar that matches the file, a test that can
// work out its whole answer from one of the sidecar's indexes gives it once, and the verdicts
// come from that list; otherwise a block of entries (and of names, for a test that reads them)
// is read and judged at once with the test's entry form; a block that cannot be read or fails
// its check is judged from the data file instead, so a damaged sidecar changes nothing but the
// speed. Without a sidecar the listings are read in order, a chunk at a time. Either way a call
// does at most one read, so a caller that polls the keyboard between calls hears it however slow
// the storage.
//
// A test is a callable bool(ListingBytes) that may raise a run-time error, with
// readsSidecar(), judgeEntries(entries, names, verdicts) giving each entry's verdict (1, 0, or 2
// where the listing test would raise) and whether any is 2, raise() raising that error, and
// kReadsEntries and kReadsNames, the sidecar's columns it reads. It may also have
// answerFromIndex(const ListingIndex&) const, giving a std::optional<IndexedAnswer>: the listings
// it selects and the first whose test raises, exactly as the scan would find them, or nothing
// when the index cannot tell (the columns are judged then). Given a second parameter, a
// const std::function<bool()>&, it asks it between its reads whether to go on (a caller that
// hears Esc says no), and gives nothing when told to stop.
template <class Test>
class ScanEngine {
 public:
  // The longest run of verdicts one call hands out: a block of the sidecar.
  static constexpr int32_t kLongestRun = kIndexBlockEntries;

  // `goOn`, when given, is asked between the reads of an index's answer.
  ScanEngine(ListingScanner& scanner, Test test, std::optional<ListingIndex> index,
             const std::function<bool()>& goOn = {})
      : scanner_(scanner), test_(std::move(test)), index_(std::move(index)) {
    if (index_ && !test_.readsSidecar()) index_.reset();
    if (!index_) return;
    if constexpr (requires(const Test& t, const ListingIndex& i) {
                    { t.answerFromIndex(i, goOn) } -> std::same_as<std::optional<IndexedAnswer>>;
                  }) {
      answer_ = test_.answerFromIndex(*index_, goOn);
    } else if constexpr (requires(const Test& t, const ListingIndex& i) {
                           { t.answerFromIndex(i) } -> std::same_as<std::optional<IndexedAnswer>>;
                         }) {
      answer_ = test_.answerFromIndex(*index_);
    }
  }

  int32_t listingCount() const { return scanner_.listingCount(); }
  bool readsSidecar() const { return index_.has_value(); }
  // The sidecar read, once the scan is over, for a caller that reads on in it.
  std::optional<ListingIndex> releaseIndex() { return std::move(index_); }
  // Whether the verdicts come from an index's answer, so that unselectedThrough passes runs.
  bool answersFromIndex() const { return answer_.has_value(); }

  // The last listing of the run from n (at most `last`) that is neither selected nor raises an
  // error: a caller may pass listings n .. that one without judging them. n - 1 when listing n
  // must be judged, as it always must without an index's answer.
  int32_t unselectedThrough(int32_t n, int32_t last) const {
    if (!answer_) return n - 1;
    const std::vector<int32_t>& selected = answer_->selected;
    const auto next = selected.begin() + static_cast<ptrdiff_t>(firstSelectedFrom(n));
    int32_t stop = std::min(last, failAt() - 1);
    if (next != selected.end()) stop = std::min(stop, *next - 1);
    return std::max(stop, n - 1);
  }

  // The verdicts (0 or 1) of listings n, n + 1, ..., at most up to `last` (n <= last <=
  // listingCount()): at least listing n's, and only as many as one read brings. Listing n's
  // error is raised here; an error at a later listing ends the run before it, to be raised when
  // that listing comes first.
  std::span<const uint8_t> judge(int32_t n, int32_t last) {
    if (answer_) return judgeFromAnswer(n, last);
    if (index_) {
      if (n < blockFirst_ || n >= blockEnd_) loadBlock(n);
      if (trusted_) {
        if (n >= failAt_) test_.raise();
        const int32_t stop = std::min(last + 1, failAt_);
        return {blockVerdicts_.data() + (n - blockFirst_), static_cast<size_t>(stop - n)};
      }
      last = std::min(last, blockEnd_ - 1);
    }
    return judgeListings(n, last);
  }

 private:
  int32_t failAt() const { return answer_->failAt.value_or(std::numeric_limits<int32_t>::max()); }

  // Where in the answer the first selected listing at or after n stands. The callers ask for n
  // in order, so the place found last is walked on from rather than searched for again: a
  // search per run made an answer of a hundred thousand listings cost milliseconds.
  size_t firstSelectedFrom(int32_t n) const {
    const std::vector<int32_t>& selected = answer_->selected;
    if (cursor_ > 0 && selected[cursor_ - 1] >= n) {
      cursor_ = static_cast<size_t>(std::lower_bound(selected.begin(), selected.end(), n) -
                                    selected.begin());
    }
    while (cursor_ < selected.size() && selected[cursor_] < n) ++cursor_;
    return cursor_;
  }

  // A run of the same verdict from the answer: the selected listings that follow one another
  // from n, or the unselected ones up to the next selected.
  std::span<const uint8_t> judgeFromAnswer(int32_t n, int32_t last) {
    if (n >= failAt()) test_.raise();
    const std::vector<int32_t>& selected = answer_->selected;
    auto next = selected.begin() + static_cast<ptrdiff_t>(firstSelectedFrom(n));
    const int32_t stop = std::min({last, failAt() - 1, n + kLongestRun - 1});
    if (next != selected.end() && *next == n) {
      int32_t run = 1;
      for (++next; next != selected.end() && *next == n + run && n + run <= stop; ++next) ++run;
      return {kSelectedRun.data(), static_cast<size_t>(run)};
    }
    const int32_t end = next == selected.end() ? stop : std::min(stop, *next - 1);
    return {kUnselectedRun.data(), static_cast<size_t>(end - n + 1)};
  }

  std::span<const uint8_t> judgeListings(int32_t n, int32_t last) {
    const int32_t most = std::min(last - n + 1, kLongestRun);
    const std::span<const uint8_t> bytes = scanner_.listingsFrom(n, most);
    const auto count = static_cast<int32_t>(bytes.size() / kBlockSize);
    int32_t judged = 0;
    try {
      for (; judged < count; ++judged) {
        const ListingBytes listing(bytes.data() + static_cast<size_t>(judged) * kBlockSize,
                                   kBlockSize);
        listingVerdicts_[static_cast<size_t>(judged)] = test_(listing) ? 1 : 0;
      }
    } catch (const RuntimeError&) {
      // Raised again when its listing is the first one asked for.
      if (judged == 0) throw;
    }
    return {listingVerdicts_.data(), static_cast<size_t>(judged)};
  }

  // Reads the entries (and names) of the block that holds listing n and judges them all; from
  // the first entry whose test would raise an error, or all of them when the block is not to
  // be trusted, the data file decides.
  void loadBlock(int32_t n) {
    const int32_t block = (n - 1) / kIndexBlockEntries;
    blockFirst_ = block * kIndexBlockEntries + 1;
    const int32_t count =
        std::min<int32_t>(kIndexBlockEntries, index_->listingCount() - blockFirst_ + 1);
    blockEnd_ = blockFirst_ + count;
    failAt_ = blockFirst_;
    const auto entries = std::span<IndexEntry>(entries_.data(), static_cast<size_t>(count));
    // Only the columns the test reads are read and checked.
    trusted_ = true;
    if constexpr (Test::kReadsEntries) trusted_ = index_->readBlock(block, entries);
    if constexpr (Test::kReadsNames) {
      trusted_ =
          trusted_ &&
          index_->readNames(block, std::span<uint8_t>(names_.data(), static_cast<size_t>(count) *
                                                                         kIndexNameBytes));
    }
    if (!trusted_) return;
    const bool fails = test_.judgeEntries(entries, names_.data(), blockVerdicts_.data());
    failAt_ = blockEnd_;
    if (fails) {
      for (int32_t i = 0; i < count; ++i) {
        if ((blockVerdicts_[static_cast<size_t>(i)] & 2U) != 0) {
          failAt_ = blockFirst_ + i;
          break;
        }
      }
    }
  }

  ListingScanner& scanner_;
  Test test_;
  std::optional<ListingIndex> index_;
  std::vector<IndexEntry> entries_ = std::vector<IndexEntry>(kIndexBlockEntries);
  // The names of a block, with room for the test's 16-byte loads past the last one; none for a
  // test that does not read them.
  std::vector<uint8_t> names_ = std::vector<uint8_t>(
      Test::kReadsNames ? size_t{kIndexBlockEntries} * kIndexNameBytes + 64 : 0);
  std::vector<uint8_t> blockVerdicts_ = std::vector<uint8_t>(kIndexBlockEntries);
  std::vector<uint8_t> listingVerdicts_ = std::vector<uint8_t>(kLongestRun);
  int32_t blockFirst_ = 0;  // the listings of the block read: blockFirst_ .. blockEnd_ - 1
  int32_t blockEnd_ = 0;
  int32_t failAt_ = 0;  // blockVerdicts_ holds the verdicts of blockFirst_ .. failAt_ - 1
  bool trusted_ = false;
  std::optional<IndexedAnswer> answer_;
  mutable size_t cursor_ = 0;  // firstSelectedFrom's place in answer_->selected
  static constexpr std::array<uint8_t, kLongestRun> kSelectedRun = [] {
    std::array<uint8_t, kLongestRun> run{};
    run.fill(1);
    return run;
  }();
  static constexpr std::array<uint8_t, kLongestRun> kUnselectedRun{};
};

}  // namespace wayfarlex
