#include "output/listing_text.h"

namespace wayfarlex {
namespace {

constexpr std::string_view kIndent = "    ";

std::string decoded(const SharedState& state, ListingBytes listing, const FieldSlot& slot) {
  std::string text;
  decodeFieldInto(text, listing, slot, state.ScrambleOffset);
  return text;
}

}  // namespace

std::string indentedField(const SharedState& state, ListingBytes listing, const FieldSlot& slot) {
  std::string text(kIndent);
  text += decoded(state, listing, slot);
  return text;
}

std::string cityLine(const SharedState& state, ListingBytes listing) {
  // Decoded in the order of the line, so that a bad byte is met where it always was.
  const std::string city = decoded(state, listing, field::kCityName);
  const std::string stateCode = decoded(state, listing, field::kStateCode);
  const std::string zip = decoded(state, listing, field::kZipCode);
  const std::string areaCode = decoded(state, listing, field::kAreaCode);
  const std::string phone = decoded(state, listing, field::kPhoneNumber);
  // A part that is missing takes its separator with it: no "()" and no blank before nothing.
  std::string place;
  for (const std::string* part : {&city, &stateCode, &zip}) {
    if (part->empty()) continue;
    if (!place.empty()) place += ' ';
    place += *part;
  }
  std::string call = areaCode.empty() ? std::string() : "(" + areaCode + ")";
  if (!phone.empty()) call += (call.empty() ? "" : " ") + phone;
  std::string text(kIndent);
  text += place;
  if (!call.empty()) {
    text += kIndent;
    text += call;
  }
  return text;
}

}  // namespace wayfarlex
