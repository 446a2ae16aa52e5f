#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roamr-data/base/listing_fields.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/place_record.h"

namespace wayfarlex::data {

// A fault of one field of a record whose source refuses faults.
struct FieldFault {
  size_t fieldSlot = 0;
  std::string reason;
  // The fault is the whole file's (text in another character set): every row would repeat it.
  bool wholeFile = false;
};

// The listing a record makes, its coordinates still empty (the sink writes them with
// placeListing, once the place is known), or why it makes none: faults of a refusing source, or the
// reason a mending source's place is left out. The state is empty when the record names none; the
// sink then looks for the state that holds the place.
struct ComposedListing {
  ListingFields fields;
  std::vector<FieldFault> faults;
  std::optional<LeftOut> leftOut;
  bool kept() const { return faults.empty() && !leftOut; }
};

// The rules every source's places go through, each applied here alone: the name in capitals;
// text in code page 850 (listingText); subjects and the state as the vocabulary writes them
// (a state by its code or name, in any case); ZIP codes and phones through zip_and_phone;
// names, streets and cities too long for their fields cut at a word, the whole text in the
// description; the description laid out by DescriptionLayout; the coordinates in range. What
// it changes is counted in `summary`.
ComposedListing composeListing(const PlaceRecord& record, ImportSummary& summary);

// The coordinates of a listing in the file's form (longitude west positive).
void placeListing(ListingFields& fields, GeoPoint point);

}  // namespace wayfarlex::data
