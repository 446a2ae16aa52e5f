/*
 * Tests the table of export formats, the start data handed to a writer, and the CSV writer.
 * Formats are looked up by option name or by file ending, and writtenAs then takes a writer
 * through begin, one write per listing, and end. The CSV tests hold the output to the column
 * layout that build reads and dump writes, so an exported selection can become a data file again.
 * The other formats are covered here only through their table entries.
 */
#include "roamr-data/export/export_format.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/dump_command.h"

namespace wayfarlex::testing {
namespace {

const data::ExportFormat& format(std::string_view name) {
  const data::ExportFormat* found = data::exportFormatNamed(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

TEST(ExportFormat, TakesTheOptionNamesInAnyCaseAndTheFileEndings) {
  // A null name means that no format may be found. Case is ignored but the rest must match
  // exactly: "csv " with its blank fails, and "json" is no option name although the ending .json
  // selects geojson below.
  const std::pair<std::string, const char*> named[] = {
      {"csv", "csv"},         {"jsonl", "jsonl"}, {"geojson", "geojson"},
      {"GeoJSON", "geojson"}, {"GPX", "gpx"},     {"kml", "kml"},
      {"json", nullptr},      {"", nullptr},      {"csv ", nullptr},
  };
  for (const auto& [text, name] : named) {
    const data::ExportFormat* found = data::exportFormatNamed(text);
    // Null is turned into an empty view on both sides, since a string_view must not be built from
    // a null pointer. A format that is not found then compares equal to an expected null.
    EXPECT_EQ(found == nullptr ? std::string_view() : found->name,
              name == nullptr ? std::string_view() : name)
        << text;
  }
  // Only the last ending counts, so "zoos.geojson.gz" has no format, and "kml" without a dot is a
  // bare file name.
  const std::pair<std::string, const char*> files[] = {
      {"zoos.geojson", "geojson"},  {"zoos.json", "geojson"}, {"ZOOS.GeoJSON", "geojson"},
      {"a/b.csv", "csv"},           {"x.jsonl", "jsonl"},     {"unit.GPX", "gpx"},
      {"earth.kml", "kml"},         {"map.SVG", "svg"},       {"map.htm", "html"},
      {"map.html", "html"},         {"zoos.txt", nullptr},    {"zoos", nullptr},
      {"zoos.geojson.gz", nullptr}, {"kml", nullptr},
  };
  for (const auto& [file, name] : files) {
    const data::ExportFormat* found = data::exportFormatForFile(file);
    EXPECT_EQ(found == nullptr ? std::string_view() : found->name,
              name == nullptr ? std::string_view() : name)
        << file;
  }
  // The list follows the order of the table, so adding or moving a format changes this text.
  EXPECT_EQ(data::exportFormatNames(), "csv, jsonl, geojson, gpx, kml, svg, html");
  for (const data::ExportFormat& each : data::exportFormats()) {
    EXPECT_FALSE(each.extensions.empty() || each.mediaType.empty() || each.description.empty())
        << each.name;
    EXPECT_NE(each.makeWriter, nullptr) << each.name;
  }
}

TEST(ExportFormat, TheStartNamesTheColumnsWithTheDistanceLast) {
  const data::ExportStart plain = data::exportStart(2, std::nullopt, false);
  EXPECT_EQ(plain.count, 2U);
  EXPECT_FALSE(plain.withDistance());
  EXPECT_EQ(plain.columns.front(), "subject1");
  const data::ExportStart far = data::exportStart(0, std::nullopt, true);
  EXPECT_TRUE(far.withDistance());
  EXPECT_EQ(far.columns.back(), "distance_miles");
  EXPECT_EQ(far.columns.size(), plain.columns.size() + 1);

  // The extent starts out empty and the first point sets all four sides. The second moves north to
  // 61.2 and west to -149.9; the third moves south to 21.3 and west on to -157.8, while east stays
  // at -106.0.
  std::optional<data::Extent> extent;
  data::Extent::widen(extent, 35.0, -106.0);
  data::Extent::widen(extent, 61.2, -149.9);
  data::Extent::widen(extent, 21.3, -157.8);
  ASSERT_TRUE(extent);
  EXPECT_EQ(extent->south, 21.3);
  EXPECT_EQ(extent->north, 61.2);
  EXPECT_EQ(extent->west, -157.8);
  EXPECT_EQ(extent->east, -106.0);
}

std::string writtenAs(std::string_view name, bool withDistance,
                      const std::vector<data::DecodedListing>& listings,
                      const std::vector<std::optional<double>>& distances) {
  // Needs one entry in distances for each listing, as both are read by the same index. Whether the
  // column appears depends on withDistance alone, not on the distances given.
  std::ostringstream out;
  const auto writer = format(name).makeWriter(out);
  writer->begin(data::exportStart(listings.size(), std::nullopt, withDistance));
  for (size_t i = 0; i < listings.size(); ++i) {
    writer->write(listings[i], distances[i]);
  }
  writer->end();
  return out.str();
}

// Listings stored in a data file, with what a CSV cell cannot hold plainly (commas, quotes, a
// line-looking text, code page 850 letters) and coordinates short only in exponent form.
std::vector<FixtureListing> storedListings() {
  // Longitudes are stored as positive degrees west. Decoding turns the sign, which is why 0.000001
  // further down is expected as -0.000001 in the CSV.
  FixtureListing quoted = listingAt("34.05123", "118.2437");
  quoted.name = "\"LE\" CAF\x90, ANNEX";  // code page 850 0x90 is É
  quoted.desc[0] = "Line one, with a comma";
  quoted.desc[11] = "Last \"quoted\" line";
  FixtureListing nearZero = listingAt("0.00001", "0.000001", "ZOO");
  nearZero.subject3 = "PARK";
  FixtureListing plain = listingAt("61.1793", "149.9725");
  return {quoted, plain, nearZero};
}

TEST(ExportFormat, CsvOfASelectionBuildsIntoAFileThatDumpsToTheSameCsv) {
  std::vector<data::DecodedListing> selected;
  std::vector<data::ListingProblem> problems;
  const std::vector<FixtureListing> stored = storedListings();
  // Listing numbers count from 1, so 1 and 3 pick the quoted and the near-zero listing and leave a
  // gap in the selection.
  for (const int32_t number : {1, 3}) {
    const auto bytes = encodeListing(stored[static_cast<size_t>(number - 1)]);
    selected.push_back(data::decodeListingText(number, bytes, problems));
    EXPECT_TRUE(problems.empty());
  }
  // The distances 3.0 and 4.0 must leave no trace, because the column was not asked for.
  const std::string csv = writtenAs("csv", false, selected, {3.0, 4.0});
  EXPECT_EQ(csv.substr(0, kCsvHeader.size()), kCsvHeader);
  EXPECT_NE(csv.find(",0.00001,-0.000001\n"), std::string::npos) << csv;

  // Ten more listings make a file the program takes.
  TempDir dir;
  // The exported CSV already starts with the header, so the filler rows follow it directly.
  writeText(dir / "found.csv", csv + fillerRows());
  const BuildRun run = buildFrom(dir / "found.csv", dir / "FOUND.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  std::ostringstream dumped;
  std::ostringstream err;
  EXPECT_EQ(data::dumpCommand(dir / "FOUND.RL", dumped, err), 0) << err.str();
  // Equal bytes mean that order, quoting, short coordinates and the accented letter all survive
  // the way through the data file.
  EXPECT_EQ(dumped.str(), csv + fillerRows());
}

TEST(ExportFormat, CsvCarriesTheDistanceInALastColumnOnlyWhenAsked) {
  data::DecodedListing listing;
  listing.text[data::slot::kName] = "A";
  // Nineteen commas enclose the 18 empty cells between name and latitude: six from street to phone
  // and twelve descriptions.
  const std::string row = ",,,A" + std::string(19, ',') + "0,0";  // street to desc12 empty

  EXPECT_EQ(writtenAs("csv", false, {listing}, {2.5}), kCsvHeader + row + "\n");
  std::string header = kCsvHeader;
  // Inserts before the line feed that ends the header.
  header.insert(header.size() - 1, ",distance_miles");
  // A distance is written with two decimals, 2.5 as 2.50. A missing one leaves its cell empty but
  // keeps the comma, so each row has as many cells as the header.
  EXPECT_EQ(writtenAs("csv", true, {listing, listing}, {2.5, std::nullopt}),
            header + row + ",2.50\n" + row + ",\n");
}

}  // namespace
}  // namespace wayfarlex::testing
