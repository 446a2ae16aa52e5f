/*
 * Writes the listings as one GeoJSON FeatureCollection, sending each feature to the stream as it
 * comes. begin() opens the array and end() closes it, so the output is whole JSON only after
 * end().
 */
#include <memory>
#include <string>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

// RFC 7946: WGS 84 is the only datum, so no crs member; one feature a line keeps it readable.
class GeoJsonWriter : public ListingWriter {
 public:
  explicit GeoJsonWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    withDistance_ = start.withDistance();
    out_ << "{\"type\":\"FeatureCollection\",\"features\":[";
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // The comma goes before each feature but the first, so none trails after the last, and an
    // export with no listings still closes as an empty array.
    std::string feature = first_ ? "\n" : ",\n";
    first_ = false;
    feature += "{\"type\":\"Feature\",\"id\":" + std::to_string(listing.number);
    // GeoJSON puts longitude before latitude.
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
  bool withDistance_ = false;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<ListingWriter> makeGeoJsonWriter(std::ostream& out) {
  return std::make_unique<GeoJsonWriter>(out);
}

}  // namespace wayfarlex::data
