#pragma once

#include <cstdint>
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

// Where a sink's listings go: added in order, and read back and written over by their number
// (from 0) when a later input fills one.
class ListingStore {
 public:
  virtual ~ListingStore() = default;
  virtual void append(const ListingFields& fields) = 0;
  virtual ListingFields read(int64_t index) = 0;
  virtual void replace(int64_t index, const ListingFields& fields) = 0;
};

// Where the listings of every input of one build go, in the order they come. A listing that
// names no state waits for the end, when every input's state boundaries are known; when none
// holds it, the state whose Census outline does (OutlineStates) is its state, and it is left out
// (counted) when no state holds it. The listings after it wait with it to keep their order.
// With `joinInputs`, a place found in an earlier input (names equal in capitals, within
// kSamePlaceMeters) becomes one listing with it, the earlier one's empty fields filled from the
// later (fillEmptyFields), counted as joined. A listing written is only remembered by its name's
// hash, its place and its number, so memory grows with the listings, not with their text.
class ListingSink {
 public:
  ListingSink(ListingStore& store, ImportSummary& summary, bool joinInputs);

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
  };
  // A listing a later input may join: written (its number) or waiting (its place in held_).
  struct Known {
    GeoPoint point;
    size_t input = 0;
    int64_t written = -1;
    size_t held = 0;
  };
  bool joinedToEarlier(const ListingFields& fields, GeoPoint point);
  void remember(const ListingFields& fields, GeoPoint point, int64_t written, size_t held);
  void write(const ListingFields& fields);

  ListingStore& store_;
  ImportSummary& summary_;
  bool joinInputs_;
  size_t input_ = 0;
  int64_t written_ = 0;
  std::vector<Held> held_;
  std::unordered_multimap<uint64_t, Known> known_;  // by the hash of the name
  StateBoundaries boundaries_;
  OutlineStates outlines_;
};

}  // namespace wayfarlex::data
