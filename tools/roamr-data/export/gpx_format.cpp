/*
 * Writes each listing as a GPX waypoint, straight to the stream. begin() opens the gpx element
 * that end() closes, so the document is well formed only after both.
 */
#include <memory>
#include <string>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

class GpxWriter : public ListingWriter {
 public:
  explicit GpxWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    withDistance_ = start.withDistance();
    // An XML declaration has to be the very first thing in a document, so nothing may go to the
    // stream before begin().
    out_ << kXmlDeclaration
         << "<gpx version=\"1.1\" creator=\"roamr-data\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // GPX's longitude runs from -180 up to, not including, 180: the same meridian.
    const double longitude = listing.longitude == 180.0 ? -180.0 : listing.longitude;
    // Moves only an exact 180.0 to -180.0; other longitudes go out as they are.
    std::string wpt = "  <wpt lat=\"" + numberText(listing.latitude) + "\" lon=\"" +
                      numberText(longitude) + "\">\n";
    // The children in the order the schema requires: name, cmt, desc, type.
    wpt += "    <name>" + xmlText(listing.text[slot::kName]) + "</name>\n";
    if (withDistance_) {
      const std::string miles = distanceMiles ? milesText(*distanceMiles) : std::string();
      // The unit is added only to a real distance, so a missing one passes empty text instead of a
      // bare " miles".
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
  bool withDistance_ = false;
};

}  // namespace

std::unique_ptr<ListingWriter> makeGpxWriter(std::ostream& out) {
  return std::make_unique<GpxWriter>(out);
}

}  // namespace wayfarlex::data
