#include "roamr-data/commands/find_reads.h"

#include <utility>

namespace wayfarlex::data {

QueuedListingReader::QueuedListingReader(const RandomFile& file, std::function<int32_t()> upcoming)
    : file_(file), upcoming_(std::move(upcoming)) {
  tellAhead();
}

void QueuedListingReader::tellAhead() {
  while (!ended_ && told_ < kListingsAhead) {
    const int32_t n = upcoming_();
    if (n <= 0) {
      ended_ = true;
      return;
    }
    file_.adviseWillNeed(static_cast<uint64_t>(n - 1) * kBlockSize, kBlockSize);
    ++told_;
  }
}

ListingBytes QueuedListingReader::read(int32_t n) {
  if (told_ > 0) --told_;
  tellAhead();
  file_.readRecord(n, record_, kStoredBlank);
  return ListingBytes(record_);
}

}  // namespace wayfarlex::data
