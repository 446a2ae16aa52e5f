/*
 * Tests the rule that the third description line, which is shown below a blank line, has to start
 * a sentence. The rule is tried at three levels: the bare predicate on listing fields, the check
 * command on a data file written from fixtures, and build followed by check on the file it wrote.
 * The last ties the way build breaks a description to the rule check applies, so changing one
 * without the other fails here.
 */
#include "roamr-data/compose/description_break.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/check_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

data::ListingFields withDescription(const std::string& line1, const std::string& line2,
                                    const std::string& line3) {
  data::ListingFields fields;
  // The description lines lie in consecutive slots from kDesc1, so the third line is at kDesc1 +
  // 2.
  fields[data::slot::kDesc1] = line1;
  fields[data::slot::kDesc1 + 1] = line2;
  fields[data::slot::kDesc1 + 2] = line3;
  return fields;
}

TEST(DescriptionBreak, TheThirdLineMustStartASentence) {
  // The text just before the third line decides: "Zoo west of Tucson." ends a sentence, but the
  // unfinished line after it makes the case false. A capital alone is not enough, as "B-52" shows,
  // and neither is a full stop before a small letter, as in "it has planes." Quotes and brackets
  // may follow the end mark. With no third line, or no text before it, there is nothing to split
  // and the answer is true.
  const struct {
    const char* line1;
    const char* line2;
    const char* line3;
    bool starts;
  } cases[] = {
      // The bundled Castle Air Museum as it was: a sentence across the blank line.
      {"Outdoor museum at the former Castle Air Force Base in Atwater with",
       "dozens of restored military aircraft, including bombers such as the",
       "B-52 and the SR-71 spy plane.", false},
      {"Zoo west of Tucson.", "Desert animals are shown in natural", "settings.", false},
      {"A museum.", "", "it has planes.", false},
      {"A museum.", "Planes and rockets.", "Open daily.", true},
      {"Ask \"Why?\"", "(Or \"how.\")", "Then look.", true},
      {"Is it far?", "Not at all!", "Come along.", true},
      {"Only one line of description", "", "", true},
      {"", "", "The whole description below the blank line.", true},
      {"Trailing blanks count for nothing.   ", "  ", "  Next.", true},
      {"", "", "starts the text in a small letter", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data::thirdLineStartsSentence(withDescription(c.line1, c.line2, c.line3)), c.starts)
        << c.line1 << " | " << c.line2 << " | " << c.line3;
  }
}

// check warns of the listing, and the file stays usable: the status does not change.
TEST(DescriptionBreak, CheckWarnsOfTheListingWithoutFailing) {
  TempDir dir;
  std::vector<FixtureListing> listings = numberedListings(10);
  // Index 3 is listing 4 in the messages, which count from 1.
  listings[3].desc = {"Outdoor museum with dozens of aircraft, including bombers such as the",
                      "mighty", "B-52."};
  // Has the same third line as listing 4, but "Bombers." ends a sentence before it, so listing 7
  // must not be named.
  listings[6].desc = {"Outdoor museum.", "Bombers.", "B-52."};
  const std::filesystem::path file = dir / "ROAMR.RL";
  writeDataFile(file, listings);
  std::ostringstream out;
  EXPECT_EQ(data::checkCommand(file, out), 0);
  EXPECT_THAT(out.str(), HasSubstr("roamr-data: " + file.string() +
                                   ": listing 4: desc3: warning: does not start "
                                   "a sentence, but the screen and the report "
                                   "put a blank line before it\n"));
  EXPECT_THAT(out.str(), Not(HasSubstr("listing 7:")));
  // A warning is not counted as a problem, so the summary reads the same as for a file without
  // one.
  EXPECT_THAT(out.str(), HasSubstr("10 listings, no problems\n"));
}

// What build writes, check does not warn of: a description that would run across the blank line
// with no sentence ending before it starts after the blank line.
TEST(DescriptionBreak, BuildWritesNothingCheckWarnsOf) {
  // The phrase is 67 characters long and has no end mark. Three copies make 201, enough for the
  // cuts at 170 and 160, and two make 134 for the cut at 130.
  const std::string words = "Outdoor museum with dozens of restored military aircraft including ";
  const std::vector<std::string> descriptions = {
      (words + words + words).substr(0, 170),               // no sentence end
      "planes, " + (words + words + words).substr(0, 160),  // and a small letter first
      "Planes. " + (words + words).substr(0, 130),          // a sentence ends on line 1
  };
  for (const std::string& description : descriptions) {
    TempDir dir;
    std::string csv = kCsvHeader;
    // The whole description goes into desc1, which leaves the breaking into lines to build. It is
    // quoted because one of the texts holds a comma.
    csv += "MUSEUM,,,LONG ONE,1 Elm St,Bend,OR,97701,541,555-0100,\"";
    csv += description;
    // Twelve commas step over the empty desc2 to desc12 and reach latitude.
    csv += "\"" + std::string(12, ',') + "44.05,-121.31\n";
    csv += fillerRows();
    writeText(dir / "in.csv", csv);
    const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
    ASSERT_EQ(run.status, 0) << run.messages;
    std::ostringstream out;
    EXPECT_EQ(data::checkCommand(dir / "ROAMR.RL", out), 0) << out.str();
    EXPECT_THAT(out.str(), Not(HasSubstr("warning"))) << description;
    EXPECT_THAT(dumpText(dir / "ROAMR.RL"),
                HasSubstr(description.substr(description.rfind(' ') + 1)))
        << description;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
