/*
 * Passes listings to the store in the order they arrive until one comes without a state; from
 * there on they wait in held_ until finish(). add() sets the coordinates, then tries to join the
 * listing to one of an earlier input, and only then writes or holds it. Each entry of known_ leads
 * back to its listing by store number or by index in held_, so both have to stay in step with what
 * is appended. State boundaries have to be added before finish(), which looks the missing states
 * up in them.
 */
#include "roamr-data/compose/listing_sink.h"

#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/system/blank_trim.h"
#include "query/great_circle.h"
#include "roamr-data/compose/listing_composer.h"
#include "roamr-data/compose/listing_join.h"

namespace wayfarlex::data {
namespace {

constexpr double kMetersPerMile = 1609.344;

// A name as stored names compare: without the blanks at either end, which a file does not keep.
std::string_view trimmedName(std::string_view name) { return trimBlanks(name); }

// Trimmed before hashing, so that names joinedToEarlier() takes as equal share a key. Equal keys
// do not prove equal names, which is why the names are still compared there.
uint64_t nameKey(std::string_view name) { return std::hash<std::string_view>{}(trimmedName(name)); }

}  // namespace

ListingSink::ListingSink(ListingStore& store, ImportSummary& summary, bool joinInputs)
    : store_(store), summary_(summary), joinInputs_(joinInputs) {}

void ListingSink::add(ListingFields fields, GeoPoint point) {
  placeListing(fields, point);
  if (joinInputs_ && joinedToEarlier(fields, point)) return;
  if (held_.empty() && !fields[slot::kState].empty()) {
    // remember() goes before write(), while written_ is still the number this listing will get:
    // with 5 written (0 to 4), it is number 5.
    if (joinInputs_) remember(fields, point, written_, 0);
    write(fields);
    return;
  }
  // Has to run before the push: held_.size() is the index the listing is about to take, and its
  // fields are moved away on the next line. The -1 marks it as waiting.
  if (joinInputs_) remember(fields, point, -1, held_.size());
  held_.push_back({std::move(fields), point});
}

void ListingSink::remember(const ListingFields& fields, GeoPoint point, int64_t written,
                           size_t held) {
  known_.emplace(nameKey(fields[slot::kName]), Known{point, input_, written, held});
}

bool ListingSink::joinedToEarlier(const ListingFields& fields, GeoPoint point) {
  const std::string_view name = trimmedName(fields[slot::kName]);
  const auto [from, to] = known_.equal_range(nameKey(name));
  for (auto it = from; it != to; ++it) {
    const Known& earlier = it->second;
    // Two places of one input are not joined to each other, however near and alike in name.
    if (earlier.input == input_) continue;
    const double meters =
        greatCircleMiles(earlier.point.lat, earlier.point.lon, point.lat, point.lon) *
        kMetersPerMile;
    // Distance needs only the remembered point, so it is tested before the name, which for a
    // written listing costs a read from the store.
    if (meters > kSamePlaceMeters) continue;
    if (earlier.written < 0) {
      ListingFields& held = held_[earlier.held].fields;
      if (trimmedName(held[slot::kName]) != name) continue;
      fillEmptyFields(held, fields);
    } else {
      ListingFields stored = store_.read(earlier.written);
      if (trimmedName(stored[slot::kName]) != name) continue;  // another name of the same hash
      fillEmptyFields(stored, fields);
      // `stored` is a value of its own, unlike the reference into held_ above, so what was filled
      // in is lost unless it is written back.
      store_.replace(earlier.written, stored);
    }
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
    // A waiting listing can have a state already: it came after one without, or a join filled it
    // in.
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
  // Its entries for waiting listings index held_, so the two are emptied together; a listing added
  // later cannot join one from before this call.
  known_.clear();
}

void ListingSink::write(const ListingFields& fields) {
  store_.append(fields);
  // Keeps written_ equal to the number the next append gets, which add() relies on.
  ++written_;
  summary_.countWritten();
}

}  // namespace wayfarlex::data
