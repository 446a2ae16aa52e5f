#include "roamr-data/export/export_format.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/dump_command.h"

namespace wayfarlex::testing {
namespace {

using data::ExportFormat;

TEST(ExportFormat, ParsesTheOptionNamesExactly) {
  const std::pair<std::string, std::optional<ExportFormat>> cases[] = {
      {"csv", ExportFormat::kCsv},
      {"jsonl", ExportFormat::kJsonl},
      {"geojson", ExportFormat::kGeoJson},
      {"gpx", ExportFormat::kGpx},
      {"kml", ExportFormat::kKml},
      {"CSV", std::nullopt},
      {"json", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, format] : cases) {
    EXPECT_EQ(data::parseExportFormat(text), format) << text;
  }
}

std::string writtenAs(ExportFormat format, bool withDistance,
                      const std::vector<data::DecodedListing>& listings,
                      const std::vector<std::optional<double>>& distances) {
  std::ostringstream out;
  const auto writer = data::makeListingWriter(format, out, withDistance);
  writer->begin();
  for (size_t i = 0; i < listings.size(); ++i) {
    writer->write(listings[i], distances[i]);
  }
  writer->end();
  return out.str();
}

// Listings stored in a data file, with what a CSV cell cannot hold plainly (commas, quotes, a
// line-looking text, code page 850 letters) and coordinates short only in exponent form.
std::vector<FixtureListing> storedListings() {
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
  for (const int32_t number : {1, 3}) {
    const auto bytes = encodeListing(stored[static_cast<size_t>(number - 1)]);
    selected.push_back(data::decodeListingText(number, bytes, problems));
    EXPECT_TRUE(problems.empty());
  }
  const std::string csv = writtenAs(ExportFormat::kCsv, false, selected, {3.0, 4.0});
  EXPECT_EQ(csv.substr(0, kCsvHeader.size()), kCsvHeader);
  EXPECT_NE(csv.find(",0.00001,-0.000001\n"), std::string::npos) << csv;

  // Ten more listings make a file the program takes.
  TempDir dir;
  writeText(dir / "found.csv", csv + fillerRows());
  const BuildRun run = buildFrom(dir / "found.csv", dir / "FOUND.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  std::ostringstream dumped;
  std::ostringstream err;
  EXPECT_EQ(data::dumpCommand(dir / "FOUND.RL", dumped, err), 0) << err.str();
  EXPECT_EQ(dumped.str(), csv + fillerRows());
}

TEST(ExportFormat, CsvCarriesTheDistanceInALastColumnOnlyWhenAsked) {
  data::DecodedListing listing;
  listing.text[data::slot::kName] = "A";
  const std::string row = ",,,A" + std::string(19, ',') + "0,0";  // street to desc12 empty

  EXPECT_EQ(writtenAs(ExportFormat::kCsv, false, {listing}, {2.5}), kCsvHeader + row + "\n");
  std::string header = kCsvHeader;
  header.insert(header.size() - 1, ",distance_miles");
  EXPECT_EQ(writtenAs(ExportFormat::kCsv, true, {listing, listing}, {2.5, std::nullopt}),
            header + row + ",2.50\n" + row + ",\n");
}

}  // namespace
}  // namespace wayfarlex::testing
