#pragma once

#include <cstdint>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_scanner.h"

namespace wayfarlex {

// A scan's verdicts read from the column sidecar, a block of entries at a time, with the
// search's test of an entry: `judge(n)` for n = 1, 2, 3, ... in order. A block that cannot be
// read or fails its check is judged from the data file with the search's own listing test, so
// a damaged sidecar changes nothing but the speed.
template <class EntryTest, class Test>
class IndexJudge {
 public:
  IndexJudge(const ListingIndex& index, const EntryTest& entryTest, Test& test,
             ListingScanner& scanner)
      : index_(index), entryTest_(entryTest), test_(test), scanner_(scanner),
        entries_(static_cast<size_t>(kIndexBlockEntries)) {}

  bool operator()(int32_t n) {
    const int32_t block = (n - 1) / kIndexBlockEntries;
    if (block != block_) load(block);
    if (!trusted_) return test_(scanner_.listing(n));
    return entryTest_(entries_[static_cast<size_t>((n - 1) % kIndexBlockEntries)]);
  }

 private:
  void load(int32_t block) {
    block_ = block;
    const int32_t first = block * kIndexBlockEntries;
    const auto count = static_cast<size_t>(
        std::min<int32_t>(kIndexBlockEntries, index_.listingCount() - first));
    trusted_ = index_.readBlock(block, std::span<IndexEntry>(entries_.data(), count));
  }

  const ListingIndex& index_;
  EntryTest entryTest_;
  Test& test_;
  ListingScanner& scanner_;
  std::vector<IndexEntry> entries_;
  int32_t block_ = -1;
  bool trusted_ = false;
};

}  // namespace wayfarlex
