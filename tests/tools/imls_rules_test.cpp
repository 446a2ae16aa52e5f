/*
 * Checks the text and subject rules of the museum import without building a data file. Tables of
 * inputs and expected results are run through the functions that choose subjects, convert
 * Windows-1252 text to code page 850, shorten a text to a field width and wrap it into lines. The
 * functions are called directly, so a failure here points at a single rule.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "roamr-data/compose/imls_text.h"
#include "roamr-data/compose/text_fitting.h"
#include "roamr-data/sources/imls/imls_subjects.h"

namespace wayfarlex::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(ImlsSubjects, DisciplineFirstThenMuseumThenClearWordsOfTheName) {
  struct Case {
    std::string discipline;
    std::string name;
    std::vector<std::string_view> subjects;
  };
  // The discipline code gives the first one or two subjects, and words of the name add more until
  // there are three. ZAW gives ZOO, then AQUARIUM and RAILWAY fill the list, so AIR SHOW adds
  // nothing. MUSEUM is not added twice when the name has it too, and AMUSEMENT PARK does not also
  // give PARK. An unknown code gives an empty list even when the name holds a clear word such as
  // RAILROAD.
  const Case cases[] = {
      {"ART", "CITY ART CENTER", {"ART", "MUSEUM"}},
      {"BOT", "ROSE GARDEN", {"BOTANIC GARDEN"}},
      {"CMU", "CHILDREN'S MUSEUM", {"MUSEUM"}},
      {"GMU", "OLD TRAIN DEPOT", {"MUSEUM", "RAILROAD"}},
      {"HSC", "COUNTY HISTORICAL SOCIETY", {"HISTORY"}},
      {"HST", "PIONEER VILLAGE", {"HISTORY", "MUSEUM"}},
      {"NAT", "NATURE CENTER", {"NATURE", "MUSEUM"}},
      {"SCI", "SPACE PLANETARIUM", {"SCIENCE", "MUSEUM", "ASTRONOMY"}},
      {"ZAW", "BAY AQUARIUM", {"ZOO", "AQUARIUM"}},
      // Three at most, in the order of the clues.
      {"ZAW", "AQUARIUM AND RAILWAY AND AIR SHOW", {"ZOO", "AQUARIUM", "RAILROAD"}},
      {"GMU", "AEROSPACE AND FLIGHT", {"MUSEUM", "AVIATION"}},
      {"GMU", "LIGHTHOUSE KEEPERS", {"MUSEUM", "MARITIME"}},
      {"GMU", "NAVAL SHIP", {"MUSEUM", "MARITIME"}},
      {"GMU", "CLASSIC CAR MUSEUM", {"MUSEUM", "AUTOMOBILES"}},
      {"GMU", "AUTO WORLD", {"MUSEUM", "AUTOMOBILES"}},
      {"SCI", "HILLTOP OBSERVATORY", {"SCIENCE", "MUSEUM", "ASTRONOMY"}},
      {"NAT", "CRYSTAL CAVERN", {"NATURE", "MUSEUM", "CAVE"}},
      {"ZAW", "MARSH WILDLIFE REFUGE", {"ZOO", "WILDLIFE REFUGE"}},
      {"BOT", "STATE PARK", {"BOTANIC GARDEN", "PARK"}},
      {"GMU", "OLD AMUSEMENT PARK", {"MUSEUM", "AMUSEMENT PARK"}},
      // Whole words only.
      {"GMU", "TRAINING CENTER", {"MUSEUM"}},
      {"GMU", "AIRPORT PARKWAY CARS", {"MUSEUM"}},
      {"GMU", "CARTOON MUSEUM", {"MUSEUM"}},
      {"XYZ", "RAILROAD MUSEUM", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discipline + " " + c.name);
    EXPECT_THAT(data::imlsSubjects(c.discipline, c.name), ElementsAreArray(c.subjects));
  }
}

TEST(ImlsText, TrimsBlanksAndReplacesWhatCodePage850Lacks) {
  struct Case {
    std::string windows1252;
    std::string cp850;
    int replaced;
  };
  const Case cases[] = {
      {" ", "", 0},
      {"WAUKESHA\xA0\xA0\xA0 \xA0", "WAUKESHA", 0},
      {"TRUTH\xA0OR  CONSEQUENCES", "TRUTH OR CONSEQUENCES", 0},
      {"CHILDREN\x92S", "CHILDREN'S", 1},
      {"ART \x96 HISTORY", "ART - HISTORY", 1},
      {"\xC9L PE\xD1\x41 \xD6", "\x90L PE\xA5\x41 \x99", 0},
      {"A\x81Z", "A?Z", 1},
  };
  data::TextDecoder windows1252(data::TextEncoding::kWindows1252);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows1252);
    // Starts at zero for each case, so the count belongs to this value alone.
    int replaced = 0;
    EXPECT_EQ(data::imlsValueToCp850(windows1252, c.windows1252, replaced), c.cp850);
    EXPECT_EQ(replaced, c.replaced);
  }
}

TEST(TextFitting, ShortensAtAWordWithoutDanglingMarks) {
  struct Case {
    std::string text;
    size_t width;
    std::string shortened;
  };
  // At width 20 the cut falls inside ESTATES, so the text goes back to the blank after HILLS. At
  // width 12 the cut falls inside NORTH, and the dash left at the end is dropped with its blank;
  // the comma after CRAFTS goes the same way. A word with no blank before the cut is split at the
  // width itself.
  const Case cases[] = {
      {"SHORT NAME", 10, "SHORT NAME"},
      {"ROLLING HILLS ESTATES", 20, "ROLLING HILLS"},
      {"ONE TWO THREE", 7, "ONE TWO"},  // the blank right after the cut is a boundary
      {"MUSEUM - NORTH WING", 12, "MUSEUM"},
      {"ARTS & CRAFTS, INC", 14, "ARTS & CRAFTS"},
      {"SUPERCALIFRAGILISTIC", 10, "SUPERCALIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(data::shortenAtWord(c.text, c.width), c.shortened);
  }
}

TEST(TextFitting, WrapsAtBlanksAndSplitsOverlongWords) {
  EXPECT_THAT(data::wrapLines("AAA BBB CCC DDD", 7), ElementsAreArray({"AAA BBB", "CCC DDD"}));
  // The ten-letter word is split into pieces of 4, 4 and 2. KL starts a new line because IJ KL
  // would need 5 characters.
  EXPECT_THAT(data::wrapLines("ABCDEFGHIJ KL", 4), ElementsAreArray({"ABCD", "EFGH", "IJ", "KL"}));
  // An empty text gives no lines at all, not one empty line.
  EXPECT_THAT(data::wrapLines("", 4), ElementsAreArray(std::vector<std::string>{}));
}

}  // namespace
}  // namespace wayfarlex::testing
