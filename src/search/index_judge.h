#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "search/verdict_ring.h"

namespace wayfarlex {

// A scan's verdicts read from the column sidecar, a block of entries at a time, with the
// search's test of an entry: `judge(n)` for n = 1, 2, 3, ... in order. The entry test returns 1
// (selected), 0 (not), or bit 1 set when reading the listing would raise an error, which its
// raise() then raises when the scan reaches that listing. A block that cannot be
// read or fails its check is judged from the data file with the search's own listing test, so
// a damaged sidecar changes nothing but the speed.
template <class EntryTest, class Test>
class IndexJudge {
 public:
  IndexJudge(const ListingIndex& index, const EntryTest& entryTest, Test& test,
             ListingScanner& scanner)
      : index_(index),
        entryTest_(entryTest),
        test_(test),
        scanner_(scanner),
        entries_(static_cast<size_t>(kIndexBlockEntries)) {}

  bool operator()(int32_t n) {
    if (n < first_ || n >= end_) load(n);
    if (n >= failAt_) return judgeOrRaise(n);
    return verdicts_[static_cast<size_t>(n - first_)] != 0;
  }
  // The verdicts are all worked out when a block is read: the scan takes a run of them at once,
  // from listing n up to `last` at most, within the block and before any error; empty when
  // listing n must be asked for alone.
  std::span<const uint8_t> ready(int32_t n, int32_t last) {
    if (n < first_ || n >= end_) load(n);
    const int32_t stop = std::min(last + 1, failAt_);
    if (n >= stop) return {};
    return {verdicts_.data() + (n - first_), static_cast<size_t>(stop - n)};
  }

 private:
  // Reads block n's entries and judges them all at once; from the first entry whose test raised
  // an error (or all of them, when the block is not to be trusted) the listing test decides, when
  // the scan gets there.
  void load(int32_t n) {
    const int32_t block = (n - 1) / kIndexBlockEntries;
    first_ = block * kIndexBlockEntries + 1;
    const int32_t count = std::min<int32_t>(kIndexBlockEntries, index_.listingCount() - first_ + 1);
    end_ = first_ + count;
    failAt_ = first_;
    trusted_ =
        index_.readBlock(block, std::span<IndexEntry>(entries_.data(), static_cast<size_t>(count)));
    if (!trusted_) return;
    unsigned fails = 0;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
      const uint8_t verdict = entryTest_(entries_[i]);
      verdicts_[i] = verdict;
      fails |= verdict;
    }
    failAt_ = end_;
    if ((fails & 2U) != 0) {
      for (int32_t i = 0; i < count; ++i) {
        if ((verdicts_[static_cast<size_t>(i)] & 2U) != 0) {
          failAt_ = first_ + i;
          break;
        }
      }
    }
  }
  bool judgeOrRaise(int32_t n) {
    if (!trusted_) return test_(scanner_.listing(n));
    entryTest_.raise();
  }

  const ListingIndex& index_;
  EntryTest entryTest_;
  Test& test_;
  ListingScanner& scanner_;
  std::vector<IndexEntry> entries_;
  std::vector<uint8_t> verdicts_ = std::vector<uint8_t>(static_cast<size_t>(kIndexBlockEntries));
  int32_t first_ = 0;  // the listings of the block read: first_ .. end_ - 1
  int32_t end_ = 0;
  int32_t failAt_ = 0;  // verdicts_ holds the verdicts of first_ .. failAt_ - 1
  bool trusted_ = false;
};

// The same on worker threads, a block of entries each at a time, for a machine with cores to
// spare: the workers read and judge blocks ahead into a VerdictRing, and the scan takes the
// verdicts in order. A block that fails its check comes back as such, and the scan judges its
// listings from the data file itself.
template <class EntryTest, class Test>
class IndexAheadJudge {
 public:
  IndexAheadJudge(const ListingIndex& index, const EntryTest& entryTest, Test& test,
                  ListingScanner& scanner, int threads)
      : index_(index),
        entryTest_(entryTest),
        test_(test),
        scanner_(scanner),
        buffers_(static_cast<size_t>(std::max(threads, 1)),
                 std::vector<IndexEntry>(static_cast<size_t>(kIndexBlockEntries))),
        ring_(index.listingCount(), threads, kIndexBlockEntries,
              [this](int worker, int32_t first, std::span<uint8_t> verdicts,
                     std::exception_ptr& error) {
                return judgeBlock(buffers_[static_cast<size_t>(worker)], first, verdicts, error);
              }) {}

  bool operator()(int32_t n) {
    if (n < untrustedEnd_) return test_(scanner_.listing(n));
    try {
      return ring_.verdict(n);
    } catch (const UntrustedBlock&) {
      const int32_t block = (n - 1) / kIndexBlockEntries;
      untrustedEnd_ = (block + 1) * kIndexBlockEntries + 1;
      return test_(scanner_.listing(n));
    }
  }
  std::span<const uint8_t> ready(int32_t n, int32_t last) {
    if (n < untrustedEnd_) return {};
    return ring_.ready(n, last);
  }

 private:
  struct UntrustedBlock {};

  int32_t judgeBlock(std::vector<IndexEntry>& entries, int32_t first, std::span<uint8_t> verdicts,
                     std::exception_ptr& error) const {
    const std::span<IndexEntry> block(entries.data(), verdicts.size());
    if (!index_.readBlock((first - 1) / kIndexBlockEntries, block)) {
      error = std::make_exception_ptr(UntrustedBlock{});
      return 0;
    }
    unsigned fails = 0;
    for (size_t i = 0; i < block.size(); ++i) {
      const uint8_t verdict = entryTest_(block[i]);
      verdicts[i] = verdict & 1U;
      fails |= verdict;
    }
    if ((fails & 2U) == 0) return static_cast<int32_t>(block.size());
    size_t i = 0;
    while ((entryTest_(block[i]) & 2U) == 0) ++i;
    try {
      entryTest_.raise();
    } catch (...) {
      error = std::current_exception();
    }
    return static_cast<int32_t>(i);
  }

  const ListingIndex& index_;
  EntryTest entryTest_;
  Test& test_;
  ListingScanner& scanner_;
  std::vector<std::vector<IndexEntry>> buffers_;  // one block's entries for each worker
  int32_t untrustedEnd_ = 0;  // listings before this are in a block judged from the data file
  VerdictRing ring_;          // last: it stops the workers before the buffers go
};

}  // namespace wayfarlex
