// A data file from elsewhere (or of an older build) may keep its names in small letters: the
// name search finds them whatever their case, from the listings and from the sidecar, and
// check says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

TEST(NameInAnyCase, FindFindsANameStoredInSmallLettersAndCheckSaysSo) {
  TempDir dir;
  std::vector<FixtureListing> listings = numberedListings(12);
  listings[4].name = "Shorey House";
  listings[7].name = "Museum of the shorey family";
  writeDataFile(dir / "ROAMR.RL", listings);
  for (const bool sidecar : {false, true}) {
    SCOPED_TRACE(sidecar ? "with its sidecar" : "without a sidecar");
    if (sidecar) {
      std::ostringstream err;
      ASSERT_EQ(data::indexCommand(dir / "ROAMR.RL", err, false), 0) << err.str();
    }
    for (const std::string text : {"shorey", "SHOREY", "Shorey House", "  shOREY "}) {
      const std::vector<std::string> words = {"find", "--name=" + text, "--count",
                                              (dir / "ROAMR.RL").string()};
      std::ostringstream out;
      std::ostringstream err;
      EXPECT_EQ(data::runDataTool(words, out, err), 0) << err.str();
      EXPECT_EQ(out.str(), text == "Shorey House" ? "1\n" : "2\n") << text;
    }
  }
  std::ostringstream report;
  EXPECT_EQ(data::checkCommand(dir / "ROAMR.RL", report), 0) << report.str();
  EXPECT_THAT(report.str(), HasSubstr(": warning: 2 listings have names not in capitals, the "
                                      "first listing 5 \"Shorey House\"; the name search finds "
                                      "them in any case"));
  EXPECT_THAT(report.str(), HasSubstr("12 listings, no problems\n"));
}

}  // namespace
}  // namespace wayfarlex::testing
