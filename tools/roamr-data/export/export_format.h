#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "roamr-data/base/listing_decoding.h"

namespace wayfarlex::data {

// The formats listings can be written out in.
enum class ExportFormat { kCsv, kJsonl, kGeoJson, kGpx, kKml };

// The format an option names: "csv", "jsonl", "geojson", "gpx" or "kml", exactly as written.
std::optional<ExportFormat> parseExportFormat(std::string_view text);

// The names parseExportFormat takes, for a usage message: "csv, jsonl, geojson, gpx, kml".
std::string_view exportFormatNames();

// Writes listings to a stream in one format: begin() once, write() for each listing in the
// order they go out, end() once. Stream errors are left in the stream's state for the caller.
class ListingWriter {
 public:
  ListingWriter() = default;
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;
  virtual ~ListingWriter() = default;

  virtual void begin() = 0;
  // `distanceMiles` goes out only from a writer made with a distance; nullopt leaves it blank.
  virtual void write(const DecodedListing& listing, std::optional<double> distanceMiles) = 0;
  virtual void end() = 0;
};

// A writer of `format` on `out`. With `withDistance`, each listing also carries its distance in
// miles: a trailing distance_miles column or property, the GPX comment, a KML data item.
//  - csv: the columns and quoting build reads and dump writes.
//  - jsonl: one object per line, every field, "listing" its number, coordinates as numbers.
//  - geojson: a FeatureCollection of Points ([longitude, latitude]), the fields as properties.
//  - gpx: GPX 1.1 waypoints: name, the distance as cmt, desc (description, address, phone),
//    type (the subjects).
//  - kml: KML 2.2 Placemarks in one Document: name, description, the fields as ExtendedData.
std::unique_ptr<ListingWriter> makeListingWriter(ExportFormat format, std::ostream& out,
                                                 bool withDistance);

}  // namespace wayfarlex::data
