/*
 * Keeps the table of output formats, finds a row by format name or by file ending, and prepares
 * what a writer is told before its first listing. The lookups, the list of names and the CSV
 * default all read the same table, so a row added there reaches them all. The table is constant
 * and lives as long as the program, so the pointers, references and span handed out stay valid.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/writer_text.h"

namespace wayfarlex::data {

// Each writer's factory, in the file of its format.
std::unique_ptr<ListingWriter> makeCsvWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeJsonLinesWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeGeoJsonWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeGpxWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeKmlWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeSvgMapWriter(std::ostream& out);
std::unique_ptr<ListingWriter> makeHtmlMapWriter(std::ostream& out);

namespace {

// A new format is a file of its own and a row here.
constexpr std::array kFormats{
    ExportFormat{"csv", ".csv", "text/csv",
                 "the columns build reads and dump writes, a header line first", makeCsvWriter},
    ExportFormat{"jsonl", ".jsonl", "application/jsonl",
                 "one JSON object a line: every field, coordinates as numbers",
                 makeJsonLinesWriter},
    ExportFormat{"geojson", ".geojson .json", "application/geo+json",
                 "a FeatureCollection of Points, the fields as properties", makeGeoJsonWriter},
    ExportFormat{"gpx", ".gpx", "application/gpx+xml",
                 "GPX 1.1 waypoints for a GPS unit: name, description, type", makeGpxWriter},
    ExportFormat{"kml", ".kml", "application/vnd.google-earth.kml+xml",
                 "KML 2.2 Placemarks, the fields as ExtendedData", makeKmlWriter},
    ExportFormat{"svg", ".svg", "image/svg+xml",
                 "a map: state outlines, a dot a listing coloured by first subject, a legend",
                 makeSvgMapWriter},
    ExportFormat{"html", ".html .htm", "text/html",
                 "one page that opens offline: the map, the listing of a dot, a sortable table",
                 makeHtmlMapWriter},
};

// The size test has to come first: with a text shorter than the ending the subtraction would wrap
// round and substr would throw.
bool endsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         sameInAnyCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace

// Points (34, -118) and then (40, -74) give south 34, west -118, north 40, east -74. A single
// point gives a box of no size.
void Extent::widen(std::optional<Extent>& extent, double latitude, double longitude) {
  if (!extent) {
    extent = Extent{latitude, longitude, latitude, longitude};
    return;
  }
  extent->south = std::min(extent->south, latitude);
  extent->north = std::max(extent->north, latitude);
  extent->west = std::min(extent->west, longitude);
  extent->east = std::max(extent->east, longitude);
}

// The distance is recognised by the last column's name alone, so that column must stay at the end.
// The empty test guards back().
bool ExportStart::withDistance() const {
  return !columns.empty() && columns.back() == kDistanceName;
}

std::string ExportStart::title() const {
  const std::string counted = listingCount(static_cast<int64_t>(count));
  return criteria.empty() ? counted : criteria + ": " + counted;
}

ExportStart exportStart(size_t count, std::optional<Extent> extent, bool withDistance) {
  // The criteria start empty, so title() gives just the count until a caller fills them in.
  ExportStart start{count, extent, csvHeader(), {}};
  if (withDistance) start.columns.emplace_back(kDistanceName);
  return start;
}

std::span<const ExportFormat> exportFormats() { return kFormats; }

const ExportFormat* exportFormatNamed(std::string_view name) {
  for (const ExportFormat& format : kFormats) {
    if (sameInAnyCase(format.name, name)) return &format;
  }
  return nullptr;
}

// Takes the endings one by one: ".geojson .json" is cut at the space at index 8, then ".json" has
// no space left, is taken whole and ends the loop. The first row that matches wins.
const ExportFormat* exportFormatForFile(std::string_view fileName) {
  for (const ExportFormat& format : kFormats) {
    std::string_view rest = format.extensions;
    while (!rest.empty()) {
      const size_t space = rest.find(' ');
      const std::string_view ending = rest.substr(0, space);
      if (endsWith(fileName, ending)) return &format;
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
  }
  return nullptr;
}

// Relies on CSV being the first row of kFormats.
const ExportFormat& csvExportFormat() { return kFormats.front(); }

std::string exportFormatNames() {
  std::string names;
  for (const ExportFormat& format : kFormats) {
    names += (names.empty() ? "" : ", ") + std::string(format.name);
  }
  return names;
}

}  // namespace wayfarlex::data
