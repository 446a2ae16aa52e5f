/*
 * Turns a format's name into its enum value and that value into a writer bound to a stream, and
 * holds the CSV writer itself. Whether listings carry a distance is fixed when the writer is made.
 * begin() must run before the first write(), because it sizes the one row that each write() fills
 * again.
 */
#include "roamr-data/export/export_format.h"

#include <array>
#include <utility>
#include <vector>

#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/export/listing_writers.h"

namespace wayfarlex::data {
namespace {

constexpr std::array<std::pair<std::string_view, ExportFormat>, 5> kFormats{{
    {"csv", ExportFormat::kCsv},
    {"jsonl", ExportFormat::kJsonl},
    {"geojson", ExportFormat::kGeoJson},
    {"gpx", ExportFormat::kGpx},
    {"kml", ExportFormat::kKml},
}};

// The CSV that build reads and dump writes, so a file written here builds into a data file
// whose dump is this file again (less the distance column).
class CsvWriter : public ListingWriter {
 public:
  CsvWriter(std::ostream& out, bool withDistance) : out_(out), withDistance_(withDistance) {}

  void begin() override {
    std::vector<std::string> header = csvHeader();
    if (withDistance_) {
      header.emplace_back(kDistanceName);
    }
    writeCsvRecord(out_, header);
    // write() assigns by index and through back(), so the row needs its full width here, the
    // distance slot included.
    row_.resize(header.size());
  }

  void write(const DecodedListing& listing, std::optional<double> distanceMiles) override {
    for (size_t i = 0; i < kFieldCount; ++i) {
      row_[i] = listing.text[i];
    }
    // Must follow the loop, which has just copied the listing's text into these two slots.
    row_[slot::kLatitude] = degreesText(listing.latitude);
    row_[slot::kLongitude] = degreesText(listing.longitude);
    if (withDistance_) {
      // The row still holds the last listing's values, so a missing distance has to be blanked
      // explicitly.
      row_.back() = distanceMiles ? milesText(*distanceMiles) : std::string();
    }
    writeCsvRecord(out_, row_);
  }

  void end() override {}

 private:
  std::ostream& out_;
  bool withDistance_;
  std::vector<std::string> row_;
};

}  // namespace

// The match is exact: "csv" is found, "CSV" gives nullopt.
std::optional<ExportFormat> parseExportFormat(std::string_view text) {
  for (const auto& [name, format] : kFormats) {
    if (text == name) {
      return format;
    }
  }
  return std::nullopt;
}

// Written out by hand, so it has to change together with kFormats.
std::string_view exportFormatNames() { return "csv, jsonl, geojson, gpx, kml"; }

std::unique_ptr<ListingWriter> makeCsvWriter(std::ostream& out, bool withDistance) {
  return std::make_unique<CsvWriter>(out, withDistance);
}

std::unique_ptr<ListingWriter> makeListingWriter(ExportFormat format, std::ostream& out,
                                                 bool withDistance) {
  switch (format) {
    case ExportFormat::kCsv:
      return makeCsvWriter(out, withDistance);
    case ExportFormat::kJsonl:
      return makeJsonLinesWriter(out, withDistance);
    case ExportFormat::kGeoJson:
      return makeGeoJsonWriter(out, withDistance);
    case ExportFormat::kGpx:
      return makeGpxWriter(out, withDistance);
    case ExportFormat::kKml:
      return makeKmlWriter(out, withDistance);
  }
  // Reached only by a value outside the cases above; the caller then gets null.
  return nullptr;
}

}  // namespace wayfarlex::data
