/*
 * Writes listings as GPX waypoints or KML placemarks to a stream the caller owns. Both writers
 * work alike: begin writes the XML declaration and opens the root, each write builds one element
 * in a string and then sends it, and end closes the root, so the calls must come in that order.
 * Whether distances appear is fixed at construction. The helpers above the writers turn a
 * listing's fields into plain text, which is escaped only when it is put into an element.
 */
#include <string>
#include <vector>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/listing_writers.h"

namespace wayfarlex::data {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) {
      continue;
    }
    // Looks at the output, not the position, so empty parts at the front, middle or end leave no
    // extra separator: "A", "", "B" with "; " gives "A; B".
    if (!out.empty()) {
      out += separator;
    }
    out += part;
  }
  return out;
}

// "MUSEUM; ZOO".
std::string subjectsText(const DecodedListing& listing) {
  // The second subject is reached as the slot after kSubject1, so those two must stay next to each
  // other.
  return joined({listing.text[slot::kSubject1], listing.text[slot::kSubject1 + 1],
                 listing.text[slot::kSubject3]},
                "; ");
}

// The description lines, then the address and the phone, one to a line, as a reader lists
// them on a card.
std::string cardText(const DecodedListing& listing) {
  const auto& t = listing.text;
  // Copies twelve consecutive slots starting at kDesc1; a change to the field order there changes
  // the card. Empty ones vanish in the last joined call.
  std::vector<std::string> lines(t.begin() + slot::kDesc1, t.begin() + slot::kDesc1 + 12);
  lines.push_back(t[slot::kStreet]);
  // Two joins, because the separators differ: "Denver", "CO" and "80202" give "Denver, CO 80202",
  // and without a city "CO 80202".
  lines.push_back(joined({joined({t[slot::kCity], t[slot::kState]}, ", "), t[slot::kZip]}, " "));
  // The brackets are added only round a code that exists; otherwise an empty "()" would count as a
  // part and be kept by joined.
  const std::string areaCode = t[slot::kAreaCode].empty() ? "" : "(" + t[slot::kAreaCode] + ")";
  lines.push_back(joined({areaCode, t[slot::kPhone]}, " "));
  return joined(lines, "\n");
}

// `<tag>text</tag>` on a line of its own, or nothing for empty text.
void appendElement(std::string& out, std::string_view indent, std::string_view tag,
                   const std::string& text) {
  // Callers rely on this to pass optional text without testing it first.
  if (text.empty()) {
    return;
  }
  out += indent;
  out += '<';
  out += tag;
  out += '>';
  // Only the text is escaped; indent and tag go in as they are, so they must already be valid
  // markup.
  out += xmlText(text);
  out += "</";
  out += tag;
  out += ">\n";
}

// No distance becomes an empty string, which the two writers treat differently: GPX drops the
// element, KML writes an empty value.
std::string distanceText(std::optional<double> distanceMiles) {
  return distanceMiles ? milesText(*distanceMiles) : std::string();
}

class GpxWriter : public ListingWriter {
 public:
  GpxWriter(std::ostream& out, bool withDistance) : out_(out), withDistance_(withDistance) {}

  void begin() override {
    out_ << kXmlDeclaration
         << "<gpx version=\"1.1\" creator=\"roamr-data\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // GPX's longitude runs from -180 up to, not including, 180: the same meridian.
    const double longitude = listing.longitude == 180.0 ? -180.0 : listing.longitude;
    std::string wpt = "  <wpt lat=\"" + numberText(listing.latitude) + "\" lon=\"" +
                      numberText(longitude) + "\">\n";
    // The children in the order the schema requires: name, cmt, desc, type.
    wpt += "    <name>" + xmlText(listing.text[slot::kName]) + "</name>\n";
    if (withDistance_) {
      const std::string miles = distanceText(distanceMiles);
      // The unit is added only to a real distance, since " miles" alone would not be empty and
      // appendElement would write it.
      appendElement(wpt, "    ", "cmt", miles.empty() ? "" : miles + " miles");
    }
    appendElement(wpt, "    ", "desc", cardText(listing));
    appendElement(wpt, "    ", "type", subjectsText(listing));
    wpt += "  </wpt>\n";
    out_ << wpt;
  }

  void end() override { out_ << "</gpx>\n"; }

 private:
  std::ostream& out_;
  bool withDistance_;
};

class KmlWriter : public ListingWriter {
 public:
  KmlWriter(std::ostream& out, bool withDistance) : out_(out), withDistance_(withDistance) {}

  void begin() override {
    // Readers name the layer after the Document.
    out_ << kXmlDeclaration << "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
         << "  <name>listings</name>\n";
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    std::string placemark = "  <Placemark>\n";
    placemark += "    <name>" + xmlText(listing.text[slot::kName]) + "</name>\n";
    // Subjects form the first line and the card follows; if either is empty, no blank line takes
    // its place.
    appendElement(placemark, "    ", "description",
                  joined({subjectsText(listing), cardText(listing)}, "\n"));
    placemark += "    <ExtendedData>\n";
    // Appends to placemark through the captured reference, so the order of the calls is the order
    // of the elements.
    const auto data = [&](std::string_view name, const std::string& value) {
      placemark += "      <Data name=\"" + xmlText(name) + "\"><value>" + xmlText(value) +
                   "</value></Data>\n";
    };
    data("listing", std::to_string(listing.number));
    const auto& slots = allFields();
    for (size_t i = 0; i < kFieldCount; ++i) {
      // The coordinates are skipped here because the Point below carries them. Empty text fields
      // are still written, so the placemarks share one set of names.
      if (isTextSlot(i)) {
        data(slots[i].name, listing.text[i]);
      }
    }
    if (withDistance_) {
      data(kDistanceName, distanceText(distanceMiles));
    }
    placemark += "    </ExtendedData>\n";
    // Longitude comes first in KML coordinates, the reverse of the order of the GPX attributes
    // above; swapping them would misplace the points.
    placemark += "    <Point><coordinates>" + numberText(listing.longitude) + ',' +
                 numberText(listing.latitude) + "</coordinates></Point>\n";
    placemark += "  </Placemark>\n";
    out_ << placemark;
  }

  void end() override { out_ << "</Document>\n</kml>\n"; }

 private:
  // A reference, not a copy: the stream has to stay alive until end has been called.
  std::ostream& out_;
  bool withDistance_;
};

}  // namespace

std::unique_ptr<ListingWriter> makeGpxWriter(std::ostream& out, bool withDistance) {
  return std::make_unique<GpxWriter>(out, withDistance);
}

std::unique_ptr<ListingWriter> makeKmlWriter(std::ostream& out, bool withDistance) {
  return std::make_unique<KmlWriter>(out, withDistance);
}

}  // namespace wayfarlex::data
