/*
 * Writes listings as JSON in two shapes: a separate object on each line, or a single GeoJSON
 * FeatureCollection. Both build a listing's text in a string, share the helpers that append its
 * text fields and distance, and send it to the stream in one piece. The collection needs end() to
 * close it; the lines need neither begin() nor end().
 */
#include <string>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/listing_writers.h"

namespace wayfarlex::data {
namespace {

// `"name":value` members of one listing's fields, each after a comma.
void appendTextMembers(std::string& out, const DecodedListing& listing) {
  // One index serves both the field's name and its text. Slots that are not text are passed over;
  // the writers put out the coordinates as numbers themselves.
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
  // The miles go out without quotes, as a JSON number. A missing distance becomes null, so the
  // member is present either way.
  out += miles.empty() ? "null" : miles;
}

class JsonLinesWriter : public ListingWriter {
 public:
  JsonLinesWriter(std::ostream& out, bool withDistance) : out_(out), withDistance_(withDistance) {}

  void begin() override {}

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // Opens the object with a member that has no comma before it, so everything appended later can
    // start with one.
    std::string line = "{\"listing\":" + std::to_string(listing.number);
    appendTextMembers(line, listing);
    line += ",\"latitude\":" + numberText(listing.latitude);
    line += ",\"longitude\":" + numberText(listing.longitude);
    if (withDistance_) {
      appendDistanceMember(line, distanceMiles);
    }
    line += "}\n";
    out_ << line;
  }

  void end() override {}

 private:
  std::ostream& out_;
  bool withDistance_;
};

// RFC 7946: WGS 84 is the only datum, so no crs member; one feature a line keeps it readable.
class GeoJsonWriter : public ListingWriter {
 public:
  GeoJsonWriter(std::ostream& out, bool withDistance) : out_(out), withDistance_(withDistance) {}

  void begin() override { out_ << "{\"type\":\"FeatureCollection\",\"features\":["; }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // Separating in front of the feature avoids a trailing comma, which JSON forbids.
    std::string feature = first_ ? "\n" : ",\n";
    first_ = false;
    feature += "{\"type\":\"Feature\",\"id\":" + std::to_string(listing.number);
    // Longitude comes first in a GeoJSON position.
    feature += ",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
               numberText(listing.longitude) + ',' + numberText(listing.latitude) + "]}";
    feature += ",\"properties\":{\"listing\":" + std::to_string(listing.number);
    appendTextMembers(feature, listing);
    if (withDistance_) {
      appendDistanceMember(feature, distanceMiles);
    }
    feature += "}}";
    out_ << feature;
  }

  void end() override { out_ << "\n]}\n"; }

 private:
  std::ostream& out_;
  bool withDistance_;
  // Never set back to true, so a writer serves one collection.
  bool first_ = true;
};

}  // namespace

std::unique_ptr<ListingWriter> makeJsonLinesWriter(std::ostream& out, bool withDistance) {
  return std::make_unique<JsonLinesWriter>(out, withDistance);
}

std::unique_ptr<ListingWriter> makeGeoJsonWriter(std::ostream& out, bool withDistance) {
  return std::make_unique<GeoJsonWriter>(out, withDistance);
}

}  // namespace wayfarlex::data
