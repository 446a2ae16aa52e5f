#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/listing_decoding.h"

namespace wayfarlex::data {

// The box round the listings that go out, in signed degrees (west negative).
struct Extent {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;

  // The box grown to hold a point; the first point makes it.
  static void widen(std::optional<Extent>& extent, double latitude, double longitude);
};

// What a writer is told before the first listing: a header, an index or a map's frame is sized
// from it.
struct ExportStart {
  size_t count = 0;              // the listings that will be written
  std::optional<Extent> extent;  // none when nothing goes out, or when it is not known (dump)
  // The columns as they go out: the fields in the order build reads them, then
  // distance_miles when each listing carries its distance.
  std::vector<std::string> columns;
  // What was asked for, in words ("CA CALIFORNIA (state), MUSEUM"), for a map's title; empty
  // when it is not known.
  std::string criteria;

  bool withDistance() const;
  // The criteria and the count, as a map's title says them: "CA CALIFORNIA (state), MUSEUM:
  // 42 listings".
  std::string title() const;
};

// The start of `count` listings in `extent`, with or without the distance column.
ExportStart exportStart(size_t count, std::optional<Extent> extent, bool withDistance);

// Writes listings to a stream in one format: begin() once, write() for each listing in the
// order they go out, end() once. Stream errors are left in the stream's state for the caller.
class ListingWriter {
 public:
  ListingWriter() = default;
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;
  virtual ~ListingWriter() = default;

  virtual void begin(const ExportStart& start) = 0;
  // `distanceMiles` goes out only when the start has the distance column; nullopt leaves it
  // blank.
  virtual void write(const DecodedListing& listing, std::optional<double> distanceMiles) = 0;
  virtual void end() = 0;
};

using WriterFactory = std::unique_ptr<ListingWriter> (*)(std::ostream& out);

// One format listings can be written out in: a row of exportFormats().
struct ExportFormat {
  std::string_view name;        // as --format takes it, in any case
  std::string_view extensions;  // the file name endings that choose it: ".geojson .json"
  std::string_view mediaType;   // for a server or a browser
  std::string_view description;
  WriterFactory makeWriter;
};

// Every format, in the order help lists them.
std::span<const ExportFormat> exportFormats();

// The format a --format value names, in any case; null for none.
const ExportFormat* exportFormatNamed(std::string_view name);

// The format a file name's ending chooses, in any case ("ZOOS.GeoJSON"); null for none.
const ExportFormat* exportFormatForFile(std::string_view fileName);

// The CSV that build reads and dump writes.
const ExportFormat& csvExportFormat();

// The names for a message: "csv, jsonl, geojson, gpx, kml".
std::string exportFormatNames();

}  // namespace wayfarlex::data
