/*
 * Checks how OpenStreetMap tags and imported text become listing data: subject codes, state codes,
 * description lines and CP850 text. Most tests walk a table of inputs and expected results,
 * streaming the input or its index so that a failure names its row. The tag tests keep their tags
 * in a map and hand the code under test a lookup function over it, so that map has to outlive the
 * call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "roamr-data/compose/description_break.h"
#include "roamr-data/compose/imls_text.h"
#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_subjects.h"
#include "roamr-data/compose/state_rule.h"

namespace wayfarlex::testing {
namespace {

using ::testing::ElementsAreArray;

using Tags = std::map<std::string, std::string, std::less<>>;

// The lambda holds a reference to the map, and the views it returns point into the map's own
// strings. Passing a temporary map and keeping the lookup would leave both dangling.
data::OsmTagLookup lookupIn(const Tags& tags) {
  return [&tags](std::string_view key) -> std::optional<std::string_view> {
    // The map's transparent comparator, std::less<>, lets find take a string_view without building
    // a std::string.
    const auto it = tags.find(key);
    if (it == tags.end()) return std::nullopt;
    return std::string_view(it->second);
  };
}

struct TagsCase {
  Tags tags;
  std::vector<std::string_view> subjects;
};

// ElementsAreArray compares order as well as content, so the sequence of subjects is part of what
// is tested: adding museum=railway to a museum puts RAILROAD ahead of MUSEUM.
TEST(OsmSubjects, RowsCombineUpToThreeAndNeedVisitorsWhereTheySaySo) {
  const std::vector<TagsCase> cases = {
      // A museum ship: the museum row, the ship row, and the historic row's HISTORY once.
      {{{"tourism", "museum"}, {"historic", "ship"}}, {"MUSEUM", "MARITIME", "HISTORY"}},
      {{{"tourism", "museum"}, {"museum", "railway"}, {"historic", "building"}},
       {"RAILROAD", "MUSEUM", "HISTORY"}},
      // Open to visitors, or not.
      {{{"man_made", "observatory"}}, {}},
      {{{"man_made", "observatory"}, {"opening_hours", "Fr 20:00-23:00"}},
       {"ASTRONOMY", "SCIENCE"}},
      {{{"man_made", "observatory"}, {"access", "permissive"}}, {"ASTRONOMY", "SCIENCE"}},
      {{{"man_made", "lighthouse"}, {"tourism", "museum"}}, {"MUSEUM", "MARITIME", "HISTORY"}},
      {{{"historic", "castle"}, {"tourism", "attraction"}, {"access", "no"}}, {}},
      {{{"natural", "cave_entrance"}}, {}},
      // A second tag that is missing or different.
      {{{"leisure", "garden"}}, {}},
      {{{"leisure", "park"}}, {}},
      {{{"boundary", "protected_area"}, {"protection_title", "Wilderness"}}, {}},
      {{{"tourism", "hotel"}}, {}},
  };
  for (const TagsCase& c : cases) {
    // The label is the alphabetically first tag, so a museum ship is reported as historic=ship. A
    // row with no tags would make begin() invalid here.
    EXPECT_THAT(data::osmSubjects(lookupIn(c.tags)), ElementsAreArray(c.subjects))
        << c.tags.begin()->first << "=" << c.tags.begin()->second;
  }
}

TEST(OsmSubjects, CandidateTagsAreTheRowsMainTags) {
  EXPECT_TRUE(data::isOsmCandidateTag("tourism", "museum"));
  // Being a candidate does not depend on the value for historic, while for tourism it does. It
  // doesn't promise subjects either: the castle with access=no above yields none.
  EXPECT_TRUE(data::isOsmCandidateTag("historic", "anything"));
  EXPECT_FALSE(data::isOsmCandidateTag("tourism", "hotel"));
  EXPECT_FALSE(data::isOsmCandidateTag("museum", "art"));  // only beside tourism=museum
}

TEST(StateFromText, CodesNamesInAnyCaseAndPlacesOutside) {
  // Two kinds of failure are kept apart: PR and ON are recognised as places outside the states,
  // while "N.M." and empty text give no answer at all.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"NM", "NM"},
      {"nm", "NM"},
      {"US-NM", "NM"},
      {"New Mexico", "NM"},
      {"new mexico", "NM"},
      {"COLORADO", "CO"},
      {" co ", "CO"},
      {"DC", "DC"},
      {"District of Columbia", "DC"},
      {"PR", std::string(data::kOutsideStates)},
      {"ON", std::string(data::kOutsideStates)},
      {"N.M.", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, state] : cases) {
    EXPECT_EQ(data::stateFromText(text), state) << text;
  }
}

TEST(OsmListing, NoSentenceRunsAcrossTheBlankLineAfterTheSecondLine) {
  const std::string sentence = "A sentence of some forty-five characters here. ";
  const std::vector<Tags> cases = {
      // A description of several sentences, cut after the last one that ends on line 2.
      {{"tourism", "museum"}, {"name", "A"}, {"description", sentence + sentence + sentence}},
      // A long name's full text on line 1, so the description starts on line 3.
      {{"tourism", "museum"},
       {"name", "The Very Long Name of a Museum That Does Not Fit in Forty"},
       {"description", sentence + sentence}},
      // One sentence too long for two lines: it starts after the blank line.
      {{"tourism", "museum"}, {"name", "A"}, {"description", std::string(150, 'x')}},
  };
  // These are 65 characters; the next word, "forty-five", would make 76, past the 70 that the row
  // of x's shows a line can hold.
  const std::string firstLine = "A sentence of some forty-five characters here. A sentence of some";
  const std::vector<std::array<std::string, 4>> expected = {
      {firstLine, "forty-five characters here.", sentence.substr(0, 46), ""},
      {"THE VERY LONG NAME OF A MUSEUM THAT DOES NOT FIT IN FORTY", "", firstLine,
       "forty-five characters here."},
      {"", "", std::string(70, 'x'), std::string(70, 'x')},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    data::ImportSummary summary;
    const data::ComposedListing listing = data::osmListing(lookupIn(cases[i]), summary);
    const data::ListingFields& f = listing.fields;
    EXPECT_THAT((std::array<std::string, 4>{f[data::slot::kDesc1], f[data::slot::kDesc1 + 1],
                                            f[data::slot::kDesc1 + 2], f[data::slot::kDesc1 + 3]}),
                ElementsAreArray(expected[i]))
        << i;
    // Case 1 is exempt: its first line holds the full name instead of description text.
    if (i != 1) {
      EXPECT_TRUE(data::thirdLineStartsSentence(f)) << i;
    }
  }
}

TEST(Utf8ValueToCp850, ControlCodesNeverReachTheListing) {
  // The literal is split after \x9b and \x7f because a hex escape takes in all hex digits that
  // follow, so "1c" and "e" would otherwise join it.
  int replaced = 0;
  // ESC, CSI (U+009B), a line break, DEL and a bidirectional mark.
  EXPECT_EQ(data::utf8ValueToCp850("a\x1b[31mb\xc2\x9b"
                                   "1c\nd\x7f"
                                   "e",
                                   replaced),
            "a [31mb 1c d e");
  // Control codes turn into spaces and are not counted as replaced.
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(data::utf8ValueToCp850("caf\xc3\xa9 \xe2\x80\x8f!", replaced), "caf\x82 ?!");
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(data::utf8ValueToCp850("\xff\xfe", replaced), "??");  // not UTF-8
  // The counter adds up across calls: one for the bidirectional mark, then one for each of the two
  // invalid bytes.
  EXPECT_EQ(replaced, 3);
}

}  // namespace
}  // namespace wayfarlex::testing
