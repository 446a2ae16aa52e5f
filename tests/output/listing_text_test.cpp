#include "output/listing_text.h"

#include <gtest/gtest.h>

#include "fixtures/listing_fixture.h"
#include "fixtures/report_run.h"
#include "fixtures/selection_fixture.h"

namespace wayfarlex::testing {
namespace {

// The city line of a listing missing some of city, ZIP, area code and phone: what is there, in
// its place, and no brackets or blanks for what is not; all there, the line as it always was.
TEST(ListingText, TheCityLineLeavesOutWhatIsMissingWithItsBrackets) {
  struct Case {
    std::string city, zip, areaCode, phone;
    std::string line;
  };
  const Case cases[] = {
      {"Los Angeles", "90027", "323", "664-1181", "    Los Angeles CA 90027    (323) 664-1181"},
      {"", "", "", "", "    CA"},
      {"Los Angeles", "", "", "", "    Los Angeles CA"},
      {"", "90027", "", "", "    CA 90027"},
      {"Los Angeles", "90027", "", "", "    Los Angeles CA 90027"},
      {"Los Angeles", "90027", "323", "", "    Los Angeles CA 90027    (323)"},
      {"Los Angeles", "90027", "", "664-1181", "    Los Angeles CA 90027    664-1181"},
      {"", "", "323", "664-1181", "    CA    (323) 664-1181"},
  };
  SharedState state;
  state.ScrambleOffset = kScrambleOffset;
  for (const Case& c : cases) {
    FixtureListing listing = fullListing(1);
    listing.city = c.city;
    listing.zip = c.zip;
    listing.areaCode = c.areaCode;
    listing.phone = c.phone;
    const auto bytes = encodeListing(listing);
    EXPECT_EQ(cityLine(state, ListingBytes(bytes)), c.line) << c.line;
  }
}

// The report prints the same line as the screen shows.
TEST(ListingText, TheReportPrintsNoEmptyBrackets) {
  FixtureListing bare = fullListing(2);
  bare.city.clear();
  bare.zip.clear();
  bare.areaCode.clear();
  bare.phone.clear();
  ReportRun run({fullListing(1), bare});
  run.start(selecting({1, 2}));
  const std::vector<std::string> lines = run.printedLines();
  ASSERT_GT(lines.size(), 25U);
  EXPECT_EQ(lines[6], "    Los Angeles CA 90027    (323) 664-1181");
  EXPECT_EQ(lines[6 + 17], "    CA");
  for (const std::string& line : lines) EXPECT_EQ(line.find("()"), std::string::npos) << line;
}

}  // namespace
}  // namespace wayfarlex::testing
