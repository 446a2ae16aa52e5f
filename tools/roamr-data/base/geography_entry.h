#pragma once

#include <string>
#include <string_view>

#include "listing/geography_table.h"

namespace wayfarlex::data {

// The row of the geography table that a typed entry names: the entry's text as the program's
// list shows it, in any case; a state's code or name in any case (CA, california, "New
// Mexico"); or the start of exactly one entry's text. When there is none,
// `problem` says so with the likeliest entries meant.
struct EntryLookup {
  const GeographyRow* row = nullptr;
  std::string problem;
};
EntryLookup lookUpGeographyEntry(std::string_view typed);

}  // namespace wayfarlex::data
