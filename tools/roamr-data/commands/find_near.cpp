#include "roamr-data/commands/find_near.h"

#include <algorithm>
#include <cmath>

#include "query/great_circle.h"

namespace wayfarlex::data {

NearVerdict nearVerdict(const NearPoint& point, const IndexEntry& entry) {
  if ((entry.flags & kCoordinatesFail) != 0) return NearVerdict::kUnsure;
  const double latitude = entry.latitude;
  const double longitude = -static_cast<double>(entry.longitude);  // stored west positive
  // Off the earth the haversine is no distance, and the margin's reasoning fails with it.
  if (!(std::abs(latitude) <= 90 && std::abs(longitude) <= 180)) return NearVerdict::kUnsure;
  const double miles = greatCircleMiles(point.latitude, point.longitude, latitude, longitude);
  if (miles > point.radiusMiles + kNearMarginMiles) return NearVerdict::kOutside;
  if (miles <= point.radiusMiles - kNearMarginMiles) return NearVerdict::kInside;
  return NearVerdict::kUnsure;
}

SidecarEntries::SidecarEntries(const RandomFile& file, int32_t listingCount)
    : index_(ListingIndex::open(file, listingCount)) {
  if (index_) block_.resize(kIndexBlockEntries);
}

const IndexEntry* SidecarEntries::entry(int32_t n) {
  if (!index_ || n < 1 || n > index_->listingCount()) return nullptr;
  const int32_t block = (n - 1) / kIndexBlockEntries;
  if (block != blockNumber_) {
    blockNumber_ = block;
    const int32_t first = block * kIndexBlockEntries + 1;
    const auto size = static_cast<size_t>(
        std::min<int64_t>(kIndexBlockEntries, int64_t{index_->listingCount()} - first + 1));
    blockRead_ = index_->readBlock(block, std::span(block_).first(size));
  }
  return blockRead_ ? &block_[static_cast<size_t>((n - 1) % kIndexBlockEntries)] : nullptr;
}

}  // namespace wayfarlex::data
