/*
 * Checks the search by name at two levels. The NameMatch tests encode a single listing and ask the
 * matcher about its stored bytes, with no program running. The NameSearch tests write a data file,
 * run the whole program through SearchRun, and then read the selected listings, the shared state,
 * the form that is up and the tones. Conditions given to pushWhen are polled while the scan runs,
 * to type a key at a chosen listing or to record the screen, so they are set up before startName.
 */
#include "search/searchna.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "output/howview.h"
#include "output/nomatch.h"
#include "query/name_match.h"
#include "search/scan_progress.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

// Expected when a search ends with at least one match.
const std::vector<Tone> kRising = {{1000, 3}, {1500, 3}};
// Expected both when nothing matches and when a key stops the scan, so the tests also look at
// which form is up.
const std::vector<Tone> kFalling = {{600, 3}, {400, 3}};

// Exactly as long as the name field.
const std::string kName40 = "THE HISTORIC NORTH AMERICAN RAILWAY HALL";

// Encodes the name into a full record first, so the matcher is tried on stored bytes, padding
// included, and not on the plain text.
bool nameHolds(const std::string& storedName, const std::string& text) {
  FixtureListing listing;
  listing.name = storedName;
  const auto record = encodeListing(listing);
  return NameMatch(text).matches(ListingBytes(record));
}

TEST(NameMatch, FindsTheTextAsOneRunAnywhereInTheFortyStoredBytes) {
  // The cases at the field's end rest on this length: a shorter name would be padded with blanks,
  // and "HALL " would then be found.
  ASSERT_EQ(kName40.size(), 40U);
  struct Case {
    std::string name, text;
    bool holds;
  };
  // Some literals are split after a hex escape because the escape takes in each hex digit that
  // follows: in "\x90E" the E would become part of the number.
  const Case cases[] = {
      {kName40, "THE", true},               // the start
      {kName40, "NORTH AMERICAN", true},    // the middle
      {kName40, "HALL", true},              // the very end
      {kName40, kName40, true},             // the whole field
      {kName40, "HALL ", false},            // one character past the end
      {kName40, kName40 + "S", false},      // 41 characters
      {"NORTH AMERICAN", "AMERICA", true},  // across a word's end
      {"AMERICANA", "AMERICA", true},
      {"AMERICAN", "AMERICANA", false},
      {"CITY ZOO", "Y Z", true},     // across a word boundary
      {"CITY ZOO", "ZOO   ", true},  // the padding blanks count
      {"city zoo", "ZOO", true},     // a name stored in small letters too
      {"Shorey House", "SHOREY", true},
      {"Mus\x82"
       "e d'Orsay",
       "MUS\x90"
       "E D'O",
       true},                                  // é taken as É
      {"SAN  DIEGO ZOO", "SAN  DIEGO", true},  // inner blanks one for one
      {"SAN DIEGO ZOO", "SAN  DIEGO", false},
      {"MUS\x90"
       "E D'ORSAY",
       "MUS\x90"
       "E",
       true},  // É in code page 850
      {"MUSEE D'ORSAY",
       "MUS\x90"
       "E",
       false},
      {"CAF\xFA", "\xFA", true},  // stored as 255: the last code there is
      {"ZOO", "ZOO\xFB", false},  // 0xFB + 5 passes 255: no stored form
      {"ZOO", "\xFF", false},
      {"ZOO", "ZOOS", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameHolds(c.name, c.text), c.holds) << "\"" << c.text << "\" in \"" << c.name << "\"";
  }
}

TEST(NameMatch, FindsATextAtEveryPlaceItCanStart) {
  // Texts of 1, 2, 17 and 33 characters, put at every place of a name of dots.
  for (const size_t length : {size_t{1}, size_t{2}, size_t{17}, size_t{33}}) {
    // The one R is the last character. Once it is overwritten below, no place in the name can hold
    // the text, even where the Qs remain.
    const std::string text = std::string(length - 1, 'Q') + "R";
    // The last start puts the text's end on the 40th byte: 40 places for one character, 8 for 33.
    for (size_t at = 0; at + length <= 40; ++at) {
      std::string name(40, '.');
      name.replace(at, length, text);
      EXPECT_TRUE(nameHolds(name, text)) << length << " at " << at;
      // One character short of the text there: not held anywhere.
      name[at + length - 1] = '.';
      EXPECT_FALSE(nameHolds(name, text)) << length << " at " << at;
    }
  }
}

TEST(NameMatch, TheStoredFormIsEachCodePlusTheOffset) {
  // Z is 90, and 90 + 5 = 95 is the underscore; O is 79, and 79 + 5 = 84 is T.
  EXPECT_EQ(NameMatch("ZOO", 5).stored(), std::optional<std::string>("_TT"));
  EXPECT_TRUE(NameMatch("ZOO", 5).canMatch());
  // A text too long for the field still has a stored form (A is 65, and 65 + 5 = 70 is F); it is
  // canMatch that rules it out.
  EXPECT_EQ(NameMatch(std::string(41, 'A'), 5).stored(), std::string(41, 'F'));
  EXPECT_FALSE(NameMatch(std::string(41, 'A'), 5).canMatch());
  // 251 + 5 = 256 does not fit in a byte, so here there is no stored form at all.
  EXPECT_EQ(NameMatch("\xFB", 5).stored(), std::nullopt);
  EXPECT_FALSE(NameMatch("\xFB", 5).canMatch());
}

// names[i] goes to listing i + 1. An empty string keeps the name that numberedListings gave, so a
// test spells out just the listings it cares about.
std::vector<FixtureListing> named(std::vector<std::string> names) {
  std::vector<FixtureListing> listings = numberedListings(static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty()) listings[i].name = names[i];
  }
  return listings;
}

TEST(NameSearch, SelectsTheListingsWhoseNameHoldsTheText) {
  SearchRun run(named({"NORTH AMERICAN MUSEUM", "", "AMERICANA", "", "", "american legion", "", "",
                       "", "", "SOUTH AMERICA"}));
  run.startName("AMERICA");
  const SharedState& st = run.s.state();
  // The name kept in small letters (a file from elsewhere) is found as well.
  EXPECT_EQ(run.selected(), (std::vector<int32_t>{1, 3, 6, 11}));
  EXPECT_EQ(st.MatchCount, 4);
  EXPECT_EQ(st.FirstMatch, 1);
  EXPECT_EQ(st.LastMatch, 11);
  EXPECT_EQ(st.RecNum, 11);
  EXPECT_EQ(st.BlockCount, 11);
  EXPECT_EQ(st.SearchType, SearchKind::kName);
  EXPECT_EQ(st.ScrambleOffset, kScrambleOffset);
  EXPECT_EQ(st.NameShown, "AMERICA");
  // The state keeps both forms: SearchName as the bytes are stored, NameShown as the user typed
  // it.
  EXPECT_EQ(st.SearchName, *NameMatch("AMERICA").stored());
  EXPECT_EQ(run.s.speaker().tones(), kRising);
  EXPECT_NE(run.s.app().find<Howview>(), nullptr);
  EXPECT_FALSE(run.s.app().runtime.formsHidden());
  EXPECT_FALSE(run.s.app().files.anyOpen());
}

TEST(NameSearch, EndsOnHowviewOrNomatchWithTheRightFigures) {
  struct Case {
    std::string text;
    int32_t count, first, last;
  };
  std::vector<FixtureListing> listings = numberedListings(12);
  // Listing 1 loses its numbered name, so "PLACE 1" is found in 10, 11 and 12 but not in 1.
  listings[0].name = "ONLY HERE";
  // A search that selects nothing leaves FirstMatch at 9999 and LastMatch at 1, so MatchCount has
  // to be looked at before either is used as a listing number.
  const Case cases[] = {
      {"ONLY HERE", 1, 1, 1},   // in listing 1 alone
      {"NOWHERE", 0, 9999, 1},  // in none
      {"PLACE 1", 3, 10, 12},   // PLACE 10, 11 and 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SearchRun run(listings);
    run.startName(c.text);
    const SharedState& st = run.s.state();
    EXPECT_EQ(st.MatchCount, c.count);
    EXPECT_EQ(st.FirstMatch, c.first);
    EXPECT_EQ(st.LastMatch, c.last);
    EXPECT_EQ(run.s.speaker().tones(), c.count > 0 ? kRising : kFalling);
    EXPECT_EQ(run.s.app().find<Howview>() != nullptr, c.count > 0);
    EXPECT_EQ(run.s.app().find<Nomatch>() != nullptr, c.count == 0);
  }
}

TEST(NameSearch, EscStopsAfterTheListingBeingReadAndOtherKeysAreDropped) {
  {
    SearchRun run(numberedListings(100));
    run.s.backend().pushWhen([&] { return run.s.state().RecNum == 7; }, keys::kEsc);
    run.startName("PLACE");
    EXPECT_EQ(run.s.state().RecNum, 7);
    // The text is in each numbered name, so the count equals the listings read: the seventh was
    // judged in full before the scan stopped.
    EXPECT_EQ(run.s.state().MatchCount, 7);
    EXPECT_EQ(run.s.speaker().tones(), kFalling);
    // Stopping leads back to Options even though seven listings had matched; Howview is not opened
    // on a partial result.
    EXPECT_NE(run.s.app().find<Options>(), nullptr);
    EXPECT_EQ(run.s.app().find<Howview>(), nullptr);
    EXPECT_FALSE(run.s.app().files.anyOpen());
  }
  {
    SearchRun run(numberedListings(50));
    for (const Key& key : {altKey('x'), charKey('a'), charKey(0x13), keys::kEnter}) {
      run.s.backend().pushWhen([&] { return run.s.state().RecNum == 5; }, key);
    }
    // Getting as far as 20 shows that the four keys typed at 5 did not stop the scan. Ctrl+C then
    // acts as Esc does: back to Options, with the program still running.
    run.s.backend().pushWhen([&] { return run.s.state().RecNum == 20; }, keys::kCtrlC);
    run.startName("PLACE");
    EXPECT_FALSE(run.s.ended());
    EXPECT_EQ(run.s.state().RecNum, 20);
    EXPECT_NE(run.s.app().find<Options>(), nullptr);
  }
}

// The fatal screen as the screen counts rows and columns, from 1.
std::string fatalLine(Scenario& s, int row) { return s.text(row - 1, 11, 50); }

TEST(NameSearch, FewerThanTenListingsIsAMissingDataFileEvenWithMatches) {
  // An empty file and both sides of the limit: 9 fails and 10 is enough.
  for (const int listings : {0, 9, 10}) {
    SCOPED_TRACE(listings);
    SearchRun run(numberedListings(listings));
    run.startName("PLACE");
    if (listings == 10) {
      EXPECT_NE(run.s.app().find<Howview>(), nullptr);
      continue;
    }
    // The file was read to its end first; the shortage is judged after the scan, so the matches
    // found do not prevent it.
    EXPECT_EQ(run.s.state().RecNum, listings);
    EXPECT_EQ(fatalLine(run.s, 3).substr(0, 16), "FATAL ERROR # 0 ");
    EXPECT_EQ(fatalLine(run.s, 4).substr(0, 40), "ERROR LOCATION = SEARCHNA - no data file");
    EXPECT_EQ(run.s.speaker().tones(), sirenTones());
    // The fatal screen waits for a key, and the exit status is there once the program has ended.
    run.s.press(charKey(' '));
    EXPECT_EQ(run.s.exitStatus(), 1);
  }
}

TEST(NameSearch, AnUnreadableDataFileEndsOnTheFatalScreenAsOther) {
  SearchRun run(nullptr);
  // A directory under the data file's name exists but cannot be read as a file, so the location is
  // "other" and not "no data file".
  std::filesystem::create_directory(run.dir() / "ROAMR.RL");
  run.startName("ZOO");
  EXPECT_EQ(fatalLine(run.s, 4).substr(0, 31), "ERROR LOCATION = SEARCHNA-other");
  run.s.press(charKey(' '));
  EXPECT_EQ(run.s.exitStatus(), 1);
}

TEST(NameSearch, ADamagedNameIsComparedAsItsBytesAndTheScanGoesOn) {
  SearchRun run(named({"", "", "OLD ZOO", "", "", "", "", "", "", "", "", "ZOO TOO"}));
  {
    // A zero byte in listing 3's name, before the match: below the offset, no character.
    std::fstream file(run.dir() / "ROAMR.RL", std::ios::in | std::ios::out | std::ios::binary);
    // Listing 3 starts after two blocks, and the + 1 lands on the L of OLD, which leaves ZOO
    // whole.
    file.seekp(2 * kBlockSize + field::kPlaceName.offset + 1);
    // The end of this block closes the stream, so the byte is in the file before the search opens
    // it.
    file.put('\0');
  }
  run.startName("ZOO");
  EXPECT_EQ(run.selected(), (std::vector<int32_t>{3, 12}));
  EXPECT_NE(run.s.app().find<Howview>(), nullptr);
}

TEST(NameSearch, SearchesFilesPastTheOldLimitCompletely) {
  std::vector<FixtureListing> listings = numberedListings(6000);
  // The match is the very last listing, so a scan that stopped anywhere earlier would select
  // nothing.
  listings[5999].name = "LAST ONE";
  SearchRun run(listings);
  run.startName("LAST ONE");
  EXPECT_EQ(run.selected(), std::vector<int32_t>{6000});
  EXPECT_EQ(run.s.state().RecNum, 6000);
}

// 9999 stands for "no match yet" only where no listing has that number: a first match further on
// is still the lowest selected listing, and the viewer starts on it.
TEST(NameSearch, AFirstMatchPastListing9999IsTheOneTheViewerShows) {
  std::vector<FixtureListing> listings = numberedListings(10001);
  listings[10000].name = "FAR OUT MUSEUM";
  SearchRun run(listings);
  run.startName("FAR OUT");
  EXPECT_EQ(run.selected(), std::vector<int32_t>{10001});
  // Taking the lower of 9999 and the listing number would give 9999 here, a listing that does not
  // hold the text.
  EXPECT_EQ(run.s.state().FirstMatch, 10001);
  EXPECT_EQ(run.s.state().LastMatch, 10001);
  run.s.alt('s');
  EXPECT_TRUE(run.s.shows("FAR OUT MUSEUM"));
}

TEST(NameSearch, ThePercentageRunsUpWithHalvesToEven) {
  SearchRun run(numberedListings(16));
  std::vector<std::string> shown;
  run.s.backend().pushWhen(
      [&] {
        // Polled after each listing is judged: the figures of that listing are up.
        const std::string figure = run.s.app().runtime.textScreen().text(18, 44, 4);
        // The condition may be polled more than once for a listing; comparing with RecNum takes
        // one figure for each. It returns false throughout, so the Esc is not sent and the scan
        // runs to its end.
        if (static_cast<int>(shown.size()) < run.s.state().RecNum) shown.push_back(figure);
        return false;
      },
      keys::kEsc);
  run.startName("PLACE");
  // With 16 listings a step is 6.25 %. Exact halves go to the even number: 12.5 shows as 12, 37.5
  // as 38, 62.5 as 62 and 87.5 as 88. The field is four cells wide, which cuts off the blank after
  // 100.
  EXPECT_EQ(shown, (std::vector<std::string>{" 6  ", " 12 ", " 19 ", " 25 ", " 31 ", " 38 ", " 44 ",
                                             " 50 ", " 56 ", " 62 ", " 69 ", " 75 ", " 81 ", " 88 ",
                                             " 94 ", " 100"}));
}

TEST(NameSearch, ProgressScreenShowsTheNameAsTypedRunningOnPastTheRow) {
  const std::string name = "THE GREAT SMOKY MOUNTAINS RAILROAD DEPOT";  // 40 characters
  ASSERT_EQ(name.size(), 40U);
  SearchRun run(numberedListings(16));
  std::optional<CellGrid> atListing6;
  run.s.backend().pushWhen(
      [&] {
        // Keeps a copy of the screen, since the scan goes on drawing over the original through
        // listing 16.
        if (run.s.state().RecNum == 6 && !atListing6) atListing6 = run.s.app().runtime.textScreen();
        return false;
      },
      keys::kEsc);
  run.startName(name);
  ASSERT_TRUE(atListing6);
  const CellGrid& grid = *atListing6;
  // Rows and columns as the screen counts them, from 1.
  auto text = [&](int row, int col, int width) { return grid.text(row - 1, col - 1, width); };
  auto attr = [&](int row, int col) { return grid.at(row - 1, col - 1).attr; };
  const std::string rule78(78, '\xC4');
  const std::string rule32(32, '\xC4');
  EXPECT_EQ(text(1, 1, 80), "\xDA" + rule78 + "\xBF");
  EXPECT_EQ(text(9, 1, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(text(23, 1, 80), "\xC0" + rule78 + "\xD9");
  EXPECT_EQ(text(4, 23, 34), "\xDA" + rule32 + "\xBF");
  EXPECT_EQ(text(5, 23, 34), "\xB3   Searching...  Please wait.   \xB3");
  EXPECT_EQ(text(6, 23, 34), "\xB3        <Esc> to abort.         \xB3");
  EXPECT_EQ(text(7, 23, 34), "\xC0" + rule32 + "\xD9");
  EXPECT_EQ(attr(5, 30), makeAttr(0, 15));
  // The name as typed, not its stored form: 34 characters fit on row 10, the rest start row 11.
  EXPECT_EQ(text(10, 1, 80),
            "\xB3" + std::string(18, ' ') + "Name of point of interest: " + name.substr(0, 34));
  // The remaining six characters, " DEPOT", replace this row's left border; 73 blanks and the
  // right border complete the 80 columns.
  EXPECT_EQ(text(11, 1, 80), name.substr(34) + std::string(73, ' ') + "\xB3");
  EXPECT_EQ(attr(10, 20), makeAttr(15, 1));
  EXPECT_EQ(attr(11, 1), makeAttr(15, 1));
  EXPECT_EQ(text(12, 1, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  // After listing 6 of 16: 37.5 % shows as 38.
  EXPECT_EQ(text(19, 28, 23), "Percent searched: 38 % ");
  // No numbered listing holds this name, so the count stays at 0.
  EXPECT_EQ(text(20, 28, 21), " Points selected: 0  ");
}

}  // namespace
}  // namespace wayfarlex::testing
