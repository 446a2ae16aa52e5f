#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "listing/listing_index.h"
#include "platform/system/random_file.h"
#include "roamr-data/commands/find_criteria.h"

namespace wayfarlex::data {

// What the sidecar's coordinates of a listing tell of its distance from a point.
enum class NearVerdict {
  kInside,   // within the radius whatever the listing's own text says
  kOutside,  // beyond it, likewise
  kUnsure,   // too near the edge, or coordinates the sidecar cannot vouch for: read the listing
};

// The sidecar holds each coordinate as the single-precision float of its text's number, while the
// distance written is worked out from the text's own value: the two differ by at most half a
// float step (under 8e-6 degrees), which moves a distance by about 0.001 mile at most. A listing
// this close to the edge is read to decide.
inline constexpr double kNearMarginMiles = 0.01;

// The listing of sidecar entry `entry` against the circle round `point`.
NearVerdict nearVerdict(const NearPoint& point, const IndexEntry& entry);

// The sidecar's entries of a data file's listings, read a block at a time as they are asked for.
class SidecarEntries {
 public:
  // The sidecar beside `file` when it matches the file's `listingCount` listings; without one
  // no entry is known.
  SidecarEntries(const RandomFile& file, int32_t listingCount);

  // Listing n's entry; null without a sidecar or when n's block fails its check. Asked in
  // ascending order, each block is read once.
  const IndexEntry* entry(int32_t n);

 private:
  std::optional<ListingIndex> index_;
  std::vector<IndexEntry> block_;
  int32_t blockNumber_ = -1;
  bool blockRead_ = false;
};

}  // namespace wayfarlex::data
