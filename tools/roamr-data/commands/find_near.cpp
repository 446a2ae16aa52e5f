#include "roamr-data/commands/find_near.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "listing/map_cells.h"
#include "query/great_circle.h"
#include "query/search_box.h"

namespace wayfarlex::data {

NearVerdict nearVerdict(const NearPoint& point, const IndexEntry& entry) {
  if ((entry.flags & kCoordinatesFail) != 0) return NearVerdict::kUnsure;
  return nearVerdictWithin(point, entry.latitude, entry.latitude, entry.longitude, entry.longitude);
}

NearVerdict nearVerdictWithin(const NearPoint& point, double latLow, double latHigh, double westLow,
                              double westHigh) {
  // Off the earth the haversine is no distance, and the reasoning below fails with it.
  if (!(std::abs(latLow) <= 90 && std::abs(latHigh) <= 90 && std::isfinite(westLow) &&
        std::isfinite(westHigh))) {
    return NearVerdict::kUnsure;
  }
  // Any place of the box is within half its height plus half its width (in arc) of its middle,
  // so its distance from the point is within as much of the middle's.
  constexpr double kMilesPerDegree = kEarthRadiusMiles * std::numbers::pi / 180;
  const double slack = ((latHigh - latLow) + std::abs(westHigh - westLow)) / 2 * kMilesPerDegree;
  const double miles = greatCircleMiles(point.latitude, point.longitude, (latLow + latHigh) / 2,
                                        -(westLow + westHigh) / 2);
  if (miles - slack > point.radiusMiles + kNearMarginMiles) return NearVerdict::kOutside;
  if (miles + slack <= point.radiusMiles - kNearMarginMiles) return NearVerdict::kInside;
  return NearVerdict::kUnsure;
}

NearJudge::NearJudge(const ListingIndex* index, const Selection& selection, const NearPoint& point)
    : point_(point), index_(index) {
  if (index_ == nullptr) return;
  block_.resize(kIndexBlockEntries);
  placeFromCells(selection);
}

void NearJudge::placeFromCells(const Selection& selection) {
  const std::optional<SidecarSectionSpan> span = index_->section(SidecarSectionKind::kMapCells);
  if (!span) return;
  const std::optional<MapCells> cells =
      MapCells::open(index_->file(), *span, index_->listingCount());
  if (!cells || cells->listingCount() != index_->listingCount()) return;
  // The box the search selected from: every marked listing the cells hold lies in its cells.
  const SearchBox box = boxAround(point_.latitude, point_.longitude, point_.radiusMiles);
  const std::optional<MapCells::Blocks> blocks =
      cells->blocksIn(box.latMin, box.latMax, box.lonMin, box.lonMax);
  // Cells over much of the file cost more to read than the entries of what was marked.
  if (!blocks || blocks->listings > int64_t{index_->listingCount()} / 4 + kIndexBlockEntries) {
    return;
  }
  const MatchMarks& marks = selection.MatchList;
  const bool read = cells->visit(*blocks, [&](std::span<const MapCells::Listing> listings) {
    for (const MapCells::Listing& listing : listings) {
      const auto n = static_cast<size_t>(listing.number);
      if (n >= marks.size() || !marks.selected(n)) continue;
      places_.push_back(
          {listing.number, listing.latLow, listing.latHigh, listing.lonLow, listing.lonHigh});
    }
  });
  if (!read) {
    places_.clear();
    return;
  }
  std::sort(places_.begin(), places_.end(),
            [](const Place& a, const Place& b) { return a.number < b.number; });
}

NearVerdict NearJudge::verdict(int32_t n) {
  while (nextPlace_ < places_.size() && places_[nextPlace_].number < n) ++nextPlace_;
  if (nextPlace_ < places_.size() && places_[nextPlace_].number == n) {
    const Place& place = places_[nextPlace_];
    const NearVerdict verdict =
        nearVerdictWithin(point_, place.latLow, place.latHigh, place.westLow, place.westHigh);
    if (verdict != NearVerdict::kUnsure) return verdict;
  }
  const IndexEntry* found = entry(n);
  return found != nullptr ? nearVerdict(point_, *found) : NearVerdict::kUnsure;
}

const IndexEntry* NearJudge::entry(int32_t n) {
  if (index_ == nullptr || n < 1 || n > index_->listingCount()) return nullptr;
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
