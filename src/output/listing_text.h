#pragma once

#include <string>

#include "app/shared_state.h"
#include "listing/listing_record.h"

namespace wayfarlex {

// The lines the viewer and the report have in common. Each field is decoded (trailing blanks
// dropped, leading ones kept) as the line is built; a stored byte below the offset is error 5.

// Four blanks and the field.
std::string indentedField(const SharedState& state, ListingBytes listing, const FieldSlot& slot);
// Four blanks, city, state and zip, four blanks, "(", area code, ") " and the phone number; a
// field that is empty is left out with its brackets and blanks ("    CA" alone).
std::string cityLine(const SharedState& state, ListingBytes listing);

}  // namespace wayfarlex
