#pragma once

#include "roamr-data/base/listing_fields.h"

namespace wayfarlex::data {

// Two listings of one place made one: `into` keeps its own fields and takes from `from` what it
// leaves empty: subjects up to three, the address, the phone with its area code, and the
// description when it has none.
void fillEmptyFields(ListingFields& into, const ListingFields& from);

}  // namespace wayfarlex::data
