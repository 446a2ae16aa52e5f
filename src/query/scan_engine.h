#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {

// One scan of a data file for any search, on one thread: the verdicts of listings 1, 2, 3, ...
// in order, from one of two sources. With a sidecar that matches the file, a block of entries
// (and of names, for a test that reads them) is read and judged at once with the test's entry
// form; a block that cannot be read or fails its check is judged from the data file instead, so
// a damaged sidecar changes nothing but the speed. Otherwise the listings are read in order, a
// chunk at a time. Either way a call does at most one read, so a caller that polls the keyboard
// between calls hears it however slow the storage.
//
// A test is a callable bool(ListingBytes) that may raise a run-time error, with
// readsSidecar(), judgeEntries(entries, names, verdicts) giving each entry's verdict (1, 0, or 2
// where the listing test would raise) and whether any is 2, raise() raising that error, and
// kReadsEntries and kReadsNames, the sidecar's columns it reads.
template <class Test>
class ScanEngine {
 public:
  // The longest run of verdicts one call hands out: a block of the sidecar.
  static constexpr int32_t kLongestRun = kIndexBlockEntries;

  ScanEngine(ListingScanner& scanner, Test test, std::optional<ListingIndex> index)
      : scanner_(scanner), test_(std::move(test)), index_(std::move(index)) {
    if (index_ && !test_.readsSidecar()) index_.reset();
  }

  int32_t listingCount() const { return scanner_.listingCount(); }
  bool readsSidecar() const { return index_.has_value(); }

  // The verdicts (0 or 1) of listings n, n + 1, ..., at most up to `last` (n <= last <=
  // listingCount()): at least listing n's, and only as many as one read brings. Listing n's
  // error is raised here; an error at a later listing ends the run before it, to be raised when
  // that listing comes first.
  std::span<const uint8_t> judge(int32_t n, int32_t last) {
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
};

}  // namespace wayfarlex
