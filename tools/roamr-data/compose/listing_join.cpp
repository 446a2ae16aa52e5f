/*
 * Fills one listing's gaps from another. One field decides for a group: an empty phone brings the
 * area code too, and an empty first description line brings the whole block.
 */
#include "roamr-data/compose/listing_join.h"

#include <algorithm>

namespace wayfarlex::data {

void fillEmptyFields(ListingFields& into, const ListingFields& from) {
  const auto subjectsEnd = into.begin() + slot::kSubject3 + 1;
  for (size_t s = slot::kSubject1; s <= slot::kSubject3; ++s) {
    const std::string& subject = from[s];
    if (subject.empty() || std::find(into.begin(), subjectsEnd, subject) != subjectsEnd) continue;
    // With `into` holding subject A alone and `from` holding A and B, A is skipped as a duplicate
    // and B takes the first empty slot; with no slot free the subject is dropped.
    const auto free = std::find(into.begin(), subjectsEnd, std::string());
    if (free != subjectsEnd) *free = subject;
  }
  for (const size_t s : {slot::kStreet, slot::kCity, slot::kState, slot::kZip}) {
    if (into[s].empty()) into[s] = from[s];
  }
  if (into[slot::kPhone].empty()) {
    into[slot::kAreaCode] = from[slot::kAreaCode];
    into[slot::kPhone] = from[slot::kPhone];
  }
  if (into[slot::kDesc1].empty()) {
    std::copy(from.begin() + slot::kDesc1, from.begin() + slot::kDesc1 + field::kDescLineCount,
              into.begin() + slot::kDesc1);
  }
}

}  // namespace wayfarlex::data
