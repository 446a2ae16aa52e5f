#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "listing/listing_index.h"
#include "platform/system/random_file.h"
#include "query/selection.h"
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
// A listing whose coordinates, as the sidecar keeps them, lie somewhere in latLow to latHigh and
// westLow to westHigh (west longitude, as stored), against the circle round `point`.
NearVerdict nearVerdictWithin(const NearPoint& point, double latLow, double latHigh, double westLow,
                              double westHigh);

// The marked listings of a selection against the circle round a point, by the sidecar the search
// read (`index`, null when it read none): by the places its map cells give them where the cells
// decide, else by their entries, a checked block at a time. A listing neither can vouch for is
// unsure.
class NearJudge {
 public:
  NearJudge(const ListingIndex* index, const Selection& selection, const NearPoint& point);

  // Listing n's verdict, n a marked listing; asked in ascending order.
  NearVerdict verdict(int32_t n);

 private:
  struct Place {
    int32_t number;
    double latLow;
    double latHigh;
    double westLow;
    double westHigh;
  };
  void placeFromCells(const Selection& selection);
  const IndexEntry* entry(int32_t n);

  NearPoint point_;
  const ListingIndex* index_;
  // The marked listings the cells place, in order of number; empty without usable cells.
  std::vector<Place> places_;
  size_t nextPlace_ = 0;
  std::vector<IndexEntry> block_;
  int32_t blockNumber_ = -1;
  bool blockRead_ = false;
};

}  // namespace wayfarlex::data
