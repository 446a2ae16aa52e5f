/*
 * Builds text lines from a listing's decoded fields and from the search criteria, with
 * state.FieldText as the one shared decoding buffer.
 */
#include "output/listing_text.h"

namespace wayfarlex {
namespace {

constexpr std::string_view kIndent = "    ";

// The result refers to state.FieldText, which the next call overwrites. Callers append it to their
// own string before decoding another field.
const std::string& decoded(SharedState& state, ListingBytes listing, const FieldSlot& slot) {
  decodeFieldInto(state.FieldText, listing, slot, state.ScrambleOffset);
  return state.FieldText;
}

}  // namespace

std::string indentedField(SharedState& state, ListingBytes listing, const FieldSlot& slot) {
  std::string text(kIndent);
  text += decoded(state, listing, slot);
  return text;
}

std::string cityLine(SharedState& state, ListingBytes listing) {
  std::string text(kIndent);
  text += decoded(state, listing, field::kCityName);
  text += ' ';
  text += decoded(state, listing, field::kStateCode);
  text += ' ';
  text += decoded(state, listing, field::kZipCode);
  text += kIndent;
  text += '(';
  text += decoded(state, listing, field::kAreaCode);
  text += ") ";
  text += decoded(state, listing, field::kPhoneNumber);
  return text;
}

// Any search type other than kName is described by its geography and range.
std::string selectionText(const SharedState& state) {
  if (state.SearchType == SearchKind::kName) return "Name: " + state.NameShown;
  return state.GeoChoice + " " + state.RangeText;
}

}  // namespace wayfarlex
