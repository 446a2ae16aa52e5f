#include <memory>
#include <string>
#include <vector>

#include "roamr-data/export/export_format.h"
#include "roamr-data/export/map_picture.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

// The map as a picture of its own: the whole SVG is made at the end, when the dots' extent
// decides the view.
class SvgMapWriter : public ListingWriter {
 public:
  explicit SvgMapWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    title_ = start.title();
    dots_.reserve(start.count);
  }

  void write(const DecodedListing& listing, std::optional<double> /*distanceMiles*/) override {
    dots_.push_back({listing.latitude, listing.longitude, listing.text[slot::kSubject1],
                     listing.text[slot::kState]});
  }

  void end() override { out_ << kXmlDeclaration << mapSvg(title_, dots_); }

 private:
  std::ostream& out_;
  std::string title_;
  std::vector<MapDot> dots_;
};

}  // namespace

std::unique_ptr<ListingWriter> makeSvgMapWriter(std::ostream& out) {
  return std::make_unique<SvgMapWriter>(out);
}

}  // namespace wayfarlex::data
