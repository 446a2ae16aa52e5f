/*
 * Builds the text that the format writers share: JSON members, and the subject, card and element
 * text. Nothing is kept between calls; the append functions add to the caller's string. The card
 * and subject texts rest on joined, which drops empty parts, so missing fields leave no stray
 * separators or blank lines.
 */
#include "roamr-data/export/writer_text.h"

#include "roamr-data/base/markup_text.h"

namespace wayfarlex::data {

// Each member starts with a comma, so the caller must already have put one in the object.
void appendTextMembers(std::string& out, const DecodedListing& listing) {
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (isTextSlot(i)) {
      out += ',';
      out += jsonString(slots[i].name);
      out += ':';
      out += jsonString(listing.text[i]);
    }
  }
}

void appendDistanceMember(std::string& out, std::optional<double> distanceMiles) {
  const std::string miles = distanceMiles ? milesText(*distanceMiles) : std::string();
  out += ',';
  out += jsonString(kDistanceName);
  out += ':';
  // The number goes in unquoted, so without a distance the member needs null to stay valid JSON.
  out += miles.empty() ? "null" : miles;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) {
      continue;
    }
    // Testing the output rather than the position keeps leading empty parts from adding a
    // separator: "", "CO" gives "CO".
    if (!out.empty()) {
      out += separator;
    }
    out += part;
  }
  return out;
}

std::string subjectsText(const DecodedListing& listing) {
  return joined({listing.text[slot::kSubject1], listing.text[slot::kSubject1 + 1],
                 listing.text[slot::kSubject3]},
                "; ");
}

std::string cardText(const DecodedListing& listing) {
  const auto& t = listing.text;
  // Takes twelve consecutive slots, so the card depends on the field order from kDesc1 on.
  std::vector<std::string> lines(t.begin() + slot::kDesc1, t.begin() + slot::kDesc1 + 12);
  lines.push_back(t[slot::kStreet]);
  lines.push_back(joined({joined({t[slot::kCity], t[slot::kState]}, ", "), t[slot::kZip]}, " "));
  const std::string areaCode = t[slot::kAreaCode].empty() ? "" : "(" + t[slot::kAreaCode] + ")";
  lines.push_back(joined({areaCode, t[slot::kPhone]}, " "));
  return joined(lines, "\n");
}

void appendElement(std::string& out, std::string_view indent, std::string_view tag,
                   const std::string& text) {
  if (text.empty()) {
    return;
  }
  out += indent;
  out += '<';
  out += tag;
  out += '>';
  out += xmlText(text);
  out += "</";
  out += tag;
  out += ">\n";
}

}  // namespace wayfarlex::data
