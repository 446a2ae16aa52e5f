/*
 * Maps a data file's whole records, keeps a short last one in tail_, and lets go of mapped pages
 * once they have been read.
 */
#include "listing/listing_view.h"

#include <algorithm>

namespace wayfarlex {

ListingView::ListingView(const RandomFile& file, int32_t listingCount)
    : count_(listingCount),
      fullCount_(static_cast<int32_t>(std::min<uint64_t>(file.lengthBytes() / kBlockSize,
                                                         static_cast<uint64_t>(listingCount)))) {
  if (fullCount_ > 0)
    mapping_ = file.map(0, static_cast<size_t>(fullCount_) * kBlockSize, kStoredBlank);
  if (count_ > fullCount_) file.readRecord(count_, tail_, kStoredBlank);
}

void ListingView::release(int32_t first, int32_t count) const {
  // The clamp keeps the tail out, as it isn't mapped: first 5, count 4 and fullCount_ 6 release
  // listings 5 and 6.
  const int32_t last = std::min(first + count - 1, fullCount_);
  if (first > last) return;
  mapping_.releasePages(static_cast<size_t>(first - 1) * kBlockSize,
                        static_cast<size_t>(last - first + 1) * kBlockSize);
}

}  // namespace wayfarlex
