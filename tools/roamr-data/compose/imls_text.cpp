/*
 * Converts values to code page 850 by way of UTF-8, so that both sources share one set of mending
 * rules.
 */
#include "roamr-data/compose/imls_text.h"

#include "roamr-data/compose/listing_text.h"

namespace wayfarlex::data {

std::string imlsValueToCp850(TextDecoder& windows1252, std::string_view value, int& replaced) {
  int undefined = 0;
  unsigned char firstUndefined = 0;
  return utf8ValueToCp850(windows1252.toUtf8(value, undefined, firstUndefined), replaced);
}

std::string utf8ValueToCp850(std::string_view utf8, int& replaced) {
  ListingText text = listingText(utf8, FaultRule::kMend);
  // Added to the caller's count, never reset, so one counter can serve many values.
  replaced += static_cast<int>(text.transliterated + text.replaced);
  return std::move(text.text);
}

}  // namespace wayfarlex::data
