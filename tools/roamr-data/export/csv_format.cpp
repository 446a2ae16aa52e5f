#include <memory>
#include <string>
#include <vector>

#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/export_format.h"

namespace wayfarlex::data {
namespace {

// The CSV that build reads and dump writes, so a file written here builds into a data file
// whose dump is this file again (less the distance column).
class CsvWriter : public ListingWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(out) {}

  void begin(const ExportStart& start) override {
    withDistance_ = start.withDistance();
    writeCsvRecord(out_, start.columns);
    row_.resize(start.columns.size());
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    for (size_t i = 0; i < kFieldCount; ++i) {
      row_[i] = listing.text[i];
    }
    row_[slot::kLatitude] = degreesText(listing.latitude);
    row_[slot::kLongitude] = degreesText(listing.longitude);
    if (withDistance_) {
      row_.back() = distanceMiles ? milesText(*distanceMiles) : std::string();
    }
    writeCsvRecord(out_, row_);
  }

  void end() override {}

 private:
  std::ostream& out_;
  bool withDistance_ = false;
  std::vector<std::string> row_;
};

}  // namespace

std::unique_ptr<ListingWriter> makeCsvWriter(std::ostream& out) {
  return std::make_unique<CsvWriter>(out);
}

}  // namespace wayfarlex::data
