#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "roamr-data/compose/place_record.h"

namespace wayfarlex::data {

// UTF-8 text as a listing stores it (code page 850). Characters the code page lacks but that
// have a plain reading (dashes, curly quotes, the ellipsis, the no-break space) are given it and
// counted in `transliterated`; one with no reading refuses the text (kRefuse, with the reason in
// `refusal`) or becomes '?' (kMend, counted in `replaced`), as does a byte that is not UTF-8.
// Line breaks and tabs become blanks, counted in `lineBreaks`. Mended text also has its runs of
// blanks (and other control characters) made one blank and its ends trimmed; a table's text
// keeps its blanks as written.
struct ListingText {
  std::string text;
  std::string refusal;
  int64_t transliterated = 0;
  int64_t replaced = 0;
  int64_t lineBreaks = 0;
  bool notUtf8 = false;  // the refusal is that the bytes are not UTF-8
};
ListingText listingText(std::string_view utf8, FaultRule faults);

}  // namespace wayfarlex::data
