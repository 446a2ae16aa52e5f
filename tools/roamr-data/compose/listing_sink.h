#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "roamr-data/base/listing_fields.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/osm_geometry.h"
#include "roamr-data/compose/state_rule.h"

namespace wayfarlex::data {

// Places this close (names equal in capitals) are one place, whichever inputs they come from.
inline constexpr double kSamePlaceMeters = 150;

// Where the listings of every input of one build go, in the order they come. A listing that
// names no state waits for the end, when every input's state boundaries are known; when none
// holds it, the state whose Census outline does (OutlineStates) is its state, and it is left out
// (counted) when no state holds it. The listings after it wait with it to keep their order.
// With `joinInputs`, every listing waits: a place found in an earlier input (names equal in
// capitals, within kSamePlaceMeters) becomes one listing with it, the earlier one's empty fields
// filled from the later (fillEmptyFields), counted as joined.
class ListingSink {
 public:
  using Writer = std::function<void(const ListingFields&)>;
  ListingSink(Writer write, ImportSummary& summary, bool joinInputs);

  // The listings added after this come from the next input.
  void startInput() { ++input_; }
  // A composed listing at `point`; its coordinates are written here.
  void add(ListingFields fields, GeoPoint point);
  void addStateBoundary(std::string code, Outline outline);
  void addStateBoundaries(StateBoundaries boundaries);
  // Gives the waiting listings their states and writes them.
  void finish();

 private:
  struct Held {
    ListingFields fields;
    GeoPoint point;
    size_t input = 0;
  };
  bool joinedToEarlier(const ListingFields& fields, GeoPoint point);
  void write(const ListingFields& fields);

  Writer write_;
  ImportSummary& summary_;
  bool joinInputs_;
  size_t input_ = 0;
  std::vector<Held> held_;
  std::unordered_multimap<std::string, size_t> heldByName_;
  StateBoundaries boundaries_;
  OutlineStates outlines_;
};

}  // namespace wayfarlex::data
