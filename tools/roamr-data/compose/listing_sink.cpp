#include "roamr-data/compose/listing_sink.h"

#include <iterator>
#include <utility>

#include "query/great_circle.h"
#include "roamr-data/compose/listing_composer.h"
#include "roamr-data/compose/listing_join.h"

namespace wayfarlex::data {
namespace {

constexpr double kMetersPerMile = 1609.344;

}  // namespace

ListingSink::ListingSink(Writer write, ImportSummary& summary, bool joinInputs)
    : write_(std::move(write)), summary_(summary), joinInputs_(joinInputs) {}

void ListingSink::add(ListingFields fields, GeoPoint point) {
  placeListing(fields, point);
  if (joinInputs_ && joinedToEarlier(fields, point)) return;
  if (!joinInputs_ && held_.empty() && !fields[slot::kState].empty()) {
    write(fields);
    return;
  }
  if (joinInputs_) heldByName_.emplace(fields[slot::kName], held_.size());
  held_.push_back({std::move(fields), point, input_});
}

bool ListingSink::joinedToEarlier(const ListingFields& fields, GeoPoint point) {
  const auto [from, to] = heldByName_.equal_range(fields[slot::kName]);
  for (auto it = from; it != to; ++it) {
    Held& earlier = held_[it->second];
    if (earlier.input == input_) continue;
    const double meters =
        greatCircleMiles(earlier.point.lat, earlier.point.lon, point.lat, point.lon) *
        kMetersPerMile;
    if (meters > kSamePlaceMeters) continue;
    fillEmptyFields(earlier.fields, fields);
    summary_.countJoined();
    return true;
  }
  return false;
}

void ListingSink::addStateBoundary(std::string code, Outline outline) {
  boundaries_.emplace_back(std::move(code), std::move(outline));
}

void ListingSink::addStateBoundaries(StateBoundaries boundaries) {
  boundaries_.insert(boundaries_.end(), std::make_move_iterator(boundaries.begin()),
                     std::make_move_iterator(boundaries.end()));
}

void ListingSink::finish() {
  for (Held& held : held_) {
    std::string& state = held.fields[slot::kState];
    if (state.empty()) {
      if (std::optional<std::string> found = stateHolding(held.point, boundaries_)) {
        state = std::move(*found);
        summary_.change(Change::kStateFromPlace);
      } else if (std::optional<std::string> outline = outlines_.stateAt(held.point)) {
        state = std::move(*outline);
        summary_.change(Change::kStateFromOutline);
      } else {
        summary_.leaveOut(LeftOut::kNoState);
        continue;
      }
    }
    write(held.fields);
  }
  held_.clear();
  heldByName_.clear();
}

void ListingSink::write(const ListingFields& fields) {
  write_(fields);
  summary_.countWritten();
}

}  // namespace wayfarlex::data
