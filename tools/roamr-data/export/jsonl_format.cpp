/*
 * Writes each listing as a JSON object on a line of its own. No line depends on another, so end()
 * has nothing to close and begin() only notes whether distances go out.
 */
#include <memory>
#include <string>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {
namespace {

class JsonLinesWriter : public ListingWriter {
 public:
  explicit JsonLinesWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override { withDistance_ = start.withDistance(); }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    // This first member has no comma before it; the latitude and longitude members below bring
    // their own.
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
  bool withDistance_ = false;
};

}  // namespace

std::unique_ptr<ListingWriter> makeJsonLinesWriter(std::ostream& out) {
  return std::make_unique<JsonLinesWriter>(out);
}

}  // namespace wayfarlex::data
