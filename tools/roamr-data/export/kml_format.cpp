/*
 * Streams listings as one KML document, a Placemark for each write call. begin has to come first,
 * because it opens the Document and settles from the export's start data whether distances are
 * written; end closes what begin opened. Each placemark is built whole in a string before it goes
 * to the stream.
 */
#include <memory>
#include <string>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

class KmlWriter : public ListingWriter {
 public:
  explicit KmlWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    withDistance_ = start.withDistance();
    // Readers name the layer after the Document.
    out_ << kXmlDeclaration << "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
         << "  <name>listings</name>\n";
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    std::string placemark = "  <Placemark>\n";
    placemark += "    <name>" + xmlText(listing.text[slot::kName]) + "</name>\n";
    // joined drops whichever of the two texts is empty; with both empty, appendElement leaves the
    // description out.
    appendElement(placemark, "    ", "description",
                  joined({subjectsText(listing), cardText(listing)}, "\n"));
    placemark += "    <ExtendedData>\n";
    const auto data = [&](std::string_view name, const std::string& value) {
      placemark += "      <Data name=\"" + xmlText(name) + "\"><value>" + xmlText(value) +
                   "</value></Data>\n";
    };
    data("listing", std::to_string(listing.number));
    const auto& slots = allFields();
    for (size_t i = 0; i < kFieldCount; ++i) {
      if (isTextSlot(i)) {
        data(slots[i].name, listing.text[i]);
      }
    }
    // A listing without a distance still gets the element, with an empty value, so the placemarks
    // of one export carry the same names.
    if (withDistance_) {
      data(kDistanceName, distanceMiles ? milesText(*distanceMiles) : std::string());
    }
    placemark += "    </ExtendedData>\n";
    // KML wants longitude first, then latitude.
    placemark += "    <Point><coordinates>" + numberText(listing.longitude) + ',' +
                 numberText(listing.latitude) + "</coordinates></Point>\n";
    placemark += "  </Placemark>\n";
    out_ << placemark;
  }

  void end() override { out_ << "</Document>\n</kml>\n"; }

 private:
  // Held by reference: the stream must outlive the writer.
  std::ostream& out_;
  bool withDistance_ = false;
};

}  // namespace

std::unique_ptr<ListingWriter> makeKmlWriter(std::ostream& out) {
  return std::make_unique<KmlWriter>(out);
}

}  // namespace wayfarlex::data
