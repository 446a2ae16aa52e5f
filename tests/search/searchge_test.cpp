/*
 * Runs geography searches against listing files built for the purpose and checks what they leave
 * behind: the selected listings, the figures in the shared state, the tones, and the form or fatal
 * screen reached. SearchRun supplies the file and the program; keys and changes to the file must
 * be set up before start, because the scan has finished when start returns. Keys wait on a
 * condition over RecNum, so they arrive at a known listing, and a condition that returns false
 * serves as a probe inside the scan. The last two tests call the percentage and box functions
 * directly.
 */
#include "search/searchge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <fstream>

#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "output/howview.h"
#include "output/nomatch.h"
#include "query/search_box.h"
#include "scenario/scenario_driver.h"
#include "search/scan_progress.h"
#include "shell/options.h"

namespace wayfarlex::testing {
namespace {

// The shortest text that reads back as exactly `value`.
std::string exactText(float value) {
  // Thirty-two characters are ample for the shortest form of a float. to_chars writes no ending
  // zero, so the string's length has to come from result.ptr.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The bytes of memory the process holds now.
uint64_t residentBytes() {
  // On Linux the first two numbers in statm are the total and the resident size, both in pages.
  // The first is read only to get past it, and the page size turns the second into bytes.
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Played when a scan runs to its end with at least one listing selected.
const std::vector<Tone> kRising = {{1000, 3}, {1500, 3}};
// Played when nothing was selected, and also when the user stops the scan, even if listings had
// been selected by then.
const std::vector<Tone> kFalling = {{600, 3}, {400, 3}};

TEST(GeographySearch, CityRangeAndSubjectSelectExactlyTheListingsInsideTheBox) {
  // The low range reaches 0.1448 degrees north and south of the centre, so the south edge lies
  // near 33.905. Taking the edge from the same function as the search lets listing 5 sit on it to
  // the last bit; a rounded figure could fall on either side.
  const SearchBox box = makeSearchBox(34.05F, 118.24F, Range::kLow);
  const std::string edge = exactText(box.latMin);
  ASSERT_LE(edge.size(), 8U) << "the edge must fit the latitude field";
  FixtureListing lowerCase = listingAt("34.05", "118.24", "museum");
  FixtureListing third = listingAt("34.06", "118.25", "ART");
  third.subject3 = "MUSEUM";
  // Listing 2 is 0.13 degrees north and 0.16 west. The 0.16 is more than the 0.1448 of the half
  // height, so it is inside only because the box widens with latitude. Listing 3 is 0.15 north,
  // just past the edge.
  std::vector<FixtureListing> listings = {
      listingAt("34.05", "118.24"),         // 1: the centre
      listingAt("34.18", "118.40"),         // 2: near a corner, inside
      listingAt("34.20", "118.24"),         // 3: north of the box
      listingAt("34.05", "117.90"),         // 4: east of the box
      listingAt(edge, "118.24"),            // 5: exactly on the south edge
      listingAt("34.05", "118.24", "ZOO"),  // 6: another subject
      lowerCase,                            // 7: the subject in small letters
      third,                                // 8: the subject as the third one
      listingAt("-34.05", "118.24"),        // 9: the sign counts
      listingAt(" 34.05 ", " 118.24"),      // 10: blanks round the numbers
  };
  SearchRun run(listings);
  run.start(kLosAngelesMuseums);
  EXPECT_EQ(run.selected(), (std::vector<int32_t>{1, 2, 8, 10}));
  const SharedState& st = run.s.state();
  EXPECT_EQ(st.MatchCount, 4);
  EXPECT_EQ(st.FirstMatch, 1);
  EXPECT_EQ(st.LastMatch, 10);
  // RecNum and BlockCount agree at 10 although four listings were selected: the scan went through
  // the whole file.
  EXPECT_EQ(st.RecNum, 10);
  EXPECT_EQ(st.BlockCount, 10);
  EXPECT_EQ(st.SearchType, SearchKind::kGeography);
  EXPECT_EQ(st.GeoKind, GeographyKind::kCity);
  EXPECT_EQ(run.s.speaker().tones(), kRising);
  EXPECT_NE(run.s.app().find<Howview>(), nullptr);
  EXPECT_FALSE(run.s.app().runtime.formsHidden());
}

TEST(GeographySearch, StateAndCountryIgnoreTheCoordinates) {
  // Indexes count from 0 and listings from 1, so the entries changed below are listings 3, 8 and
  // 10. Listing 10 has its state in small letters and must stay out.
  std::vector<FixtureListing> listings = numberedListings(12);
  listings[2].state = "CA";
  listings[2].latitude = "0";
  listings[7].state = "CA";
  // Text that is no number must neither stop a state search nor keep the listing from being
  // selected.
  listings[7].latitude = "garbage";
  listings[9].state = "ca";
  {
    SearchRun run(listings);
    run.start({"CA CALIFORNIA (state)", 0, 0, Range::kMedium, ""});
    EXPECT_EQ(run.selected(), (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(run.s.state().GeoKind, GeographyKind::kState);
    // With no city there is no range to show, and the text is 17 blanks rather than empty.
    EXPECT_EQ(run.s.state().RangeText, std::string(17, ' '));
  }
  // Both wordings mean the whole country. The second has blanks at its ends, which must be gone
  // from the GeoChoice kept in the shared state while those inside stay.
  const std::pair<std::string, std::string> countries[] = {{"all of U.S.A.", "all of U.S.A."},
                                                           {" U.S.A. (all) ", "U.S.A. (all)"}};
  for (const auto& [choice, trimmed] : countries) {
    SearchRun run(listings);
    Criteria country;
    country.geoChoice = choice;
    run.start(country);
    const SharedState& st = run.s.state();
    EXPECT_EQ(st.GeoKind, GeographyKind::kCountry);
    EXPECT_EQ(st.MatchCount, 12);
    EXPECT_EQ(st.FirstMatch, 1);
    EXPECT_EQ(st.LastMatch, st.BlockCount);
    EXPECT_EQ(st.GeoChoice, trimmed);
  }
}

TEST(GeographySearch, SubjectCriteriaCompareStoredNamesExactly) {
  FixtureListing notUsed;
  notUsed.subject1 = "ZOO";
  notUsed.subject2 = "not used";
  FixtureListing aquarium;
  aquarium.subject1 = "ZOO";
  aquarium.subject3 = "AQUARIUM";
  // Ten listings are the fewest a search accepts, so the two special ones replace entries instead
  // of shortening the list.
  std::vector<FixtureListing> listings = numberedListings(10);  // all MUSEUM
  listings[0] = notUsed;
  listings[1] = aquarium;
  struct Case {
    std::string s1, s2, s3;
    std::vector<int32_t> expected;
  };
  // A criterion may match any of a listing's three subjects, and one match is enough: AQUARIUM is
  // asked for first in one case and third in another, and finds listing 2's third subject both
  // times. HISTORY is held by no listing, so it leaves the result to the other criteria.
  const Case cases[] = {
      // "not used" is a name like any other: it matches a listing that holds it.
      {"ZOO", "not used", "not used", {1, 2}},
      {"HISTORY", "not used", "not used", {1}},
      {"AQUARIUM", "HISTORY", "ART", {2}},
      {"HISTORY", "HISTORY", "AQUARIUM", {2}},
      {"HISTORY", "all subjects", "not used", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s1 + "/" + c.s2 + "/" + c.s3);
    SearchRun run(listings);
    run.start({"all of U.S.A.", 0, 0, Range::kMedium, "", c.s1, c.s2, c.s3});
    EXPECT_EQ(run.selected(), c.expected);
  }
}

TEST(GeographySearch, NoSelectionShowsNomatchWithFallingTones) {
  // All ten listings lie on the centre of the search and have the right subject, so the range
  // alone can keep them out.
  SearchRun run(numberedListings(10, listingAt("34.05", "118.24")));
  Criteria unknownRange = kLosAngelesMuseums;
  // The half height is 0 for this code, which puts the edges on the centre itself, and a point on
  // an edge is outside.
  unknownRange.rangeCode = Range::kNone;  // a box with no inside
  run.start(unknownRange);
  const SharedState& st = run.s.state();
  EXPECT_EQ(st.MatchCount, 0);
  // 9999 and 1 are the figures of a scan that selected nothing; the first lies above the last, so
  // they describe no stretch of listings.
  EXPECT_EQ(st.FirstMatch, 9999);
  EXPECT_EQ(st.LastMatch, 1);
  EXPECT_EQ(run.s.speaker().tones(), kFalling);
  ASSERT_NE(run.s.app().find<Nomatch>(), nullptr);
  // Turns a row inside the form into a screen row and reads 71 columns from column 4. The first
  // line checked has 33 characters of text and 38 blanks, which makes 71.
  auto row = [&](int clientRow) { return run.s.text(3 + clientRow, 4, 71); };
  EXPECT_EQ(row(1), "   NO PLACES MATCH YOUR CRITERIA." + std::string(38, ' '));
  EXPECT_EQ(row(3), "   Usually, this is because the combination of geography and subjects  ");
  EXPECT_EQ(row(5), "   aviation museum.  Try changing the area, the city range or subjects.");
}

TEST(GeographySearch, EscStopsTheScanWithThePartialCounts) {
  SearchRun run(numberedListings(100));
  // The key becomes available once RecNum is 30. Empty criteria select every listing, so a
  // MatchCount of 30 shows that listing 30 was still judged before the scan stopped.
  run.s.backend().pushWhen([&] { return run.s.state().RecNum == 30; }, keys::kEsc);
  run.start({});
  const SharedState& st = run.s.state();
  EXPECT_EQ(st.RecNum, 30);
  EXPECT_EQ(st.MatchCount, 30);
  EXPECT_EQ(run.s.speaker().tones(), kFalling);
  // A stopped scan goes back to Options and not to the results, although 30 listings were
  // selected, and it leaves no file open.
  EXPECT_NE(run.s.app().find<Options>(), nullptr);
  EXPECT_EQ(run.s.app().find<Howview>(), nullptr);
  EXPECT_FALSE(run.s.app().files.anyOpen());
}

TEST(GeographySearch, KeysDuringTheScanAreDroppedAndCtrlCActsAsEsc) {
  {
    SearchRun run(numberedListings(50));
    // Alt+X would end the program if it reached a form; Ctrl+S is trapped.
    for (const Key& key : {altKey('x'), charKey('a'), charKey(0x13), altKey('x')}) {
      // The four keys share one condition and so come up together at listing 5. The scan has to
      // discard them all and still reach listing 50.
      run.s.backend().pushWhen([&] { return run.s.state().RecNum == 5; }, key);
    }
    // A resize is not a key, but it comes through the same queue and must not end the scan either.
    run.s.backend().pushWhen([&] { return run.s.state().RecNum == 7; }, ResizeEvent{});
    run.start({});
    EXPECT_FALSE(run.s.ended());
    EXPECT_EQ(run.s.state().RecNum, 50);
    EXPECT_NE(run.s.app().find<Howview>(), nullptr);
  }
  {
    SearchRun run(numberedListings(50));
    // Ctrl+C stops the scan at listing 12 and returns to Options; the program itself goes on
    // running.
    run.s.backend().pushWhen([&] { return run.s.state().RecNum == 12; }, keys::kCtrlC);
    run.start({});
    EXPECT_FALSE(run.s.ended());
    EXPECT_EQ(run.s.state().RecNum, 12);
    EXPECT_NE(run.s.app().find<Options>(), nullptr);
  }
}

// The fatal screen as the screen counts rows and columns, from 1.
std::string fatalLine(Scenario& s, int row) { return s.text(row - 1, 11, 50); }

TEST(GeographySearch, FewerThanTenListingsIsAMissingDataFile) {
  struct Case {
    int listings;
    bool fatal;
  };
  // Nine and ten stand on the two sides of the limit, and zero is a file that exists but holds
  // nothing.
  for (const Case c : {Case{9, true}, Case{10, false}, Case{0, true}}) {
    SCOPED_TRACE(c.listings);
    SearchRun run(numberedListings(c.listings));
    run.start({});
    if (!c.fatal) {
      EXPECT_NE(run.s.app().find<Howview>(), nullptr);
      continue;
    }
    EXPECT_EQ(fatalLine(run.s, 3).substr(0, 16), "FATAL ERROR # 0 ");
    // RecNum on the fatal screen equals the number of listings in the file.
    EXPECT_NE(fatalLine(run.s, 3).find("RecNum%  " + std::to_string(c.listings) + " "),
              std::string::npos);
    EXPECT_EQ(fatalLine(run.s, 4).substr(0, 40), "ERROR LOCATION = SEARCHGE - no data file");
    EXPECT_EQ(run.s.speaker().tones(), sirenTones());
    // The fatal screen waits for a key. The program ends after it, so the exit status and the end
    // notes are checked from here on.
    run.s.press(charKey(' '));
    EXPECT_EQ(run.s.exitStatus(), 1);
    // A file was there, too short: standard error names it rather than the folders searched.
    EXPECT_EQ(run.s.endNotes(),
              std::vector<std::string>{(run.dir() / "ROAMR.RL").string() + " holds " +
                                       std::to_string(c.listings) +
                                       " listings; a file of fewer than 10 is taken for a "
                                       "missing data file"});
  }
}

TEST(GeographySearch, AMissingFileEndsOnTheFatalScreenAndCreatesNothing) {
  // A null pointer in place of listings gives a run whose folder holds no listing file.
  SearchRun run(nullptr);
  run.start({});
  EXPECT_EQ(fatalLine(run.s, 4).substr(0, 40), "ERROR LOCATION = SEARCHGE - no data file");
  run.s.press(charKey(' '));
  EXPECT_EQ(run.s.exitStatus(), 1);
  // Looking for the file must not create an empty one, which a later search would find and report
  // as too short.
  EXPECT_TRUE(std::filesystem::is_empty(run.dir().path()));
  EXPECT_EQ(run.s.endNotes(),
            std::vector<std::string>{"no listing file was found; ROAMR.RL (its name in any case) "
                                     "was looked for in:\n  " +
                                     run.dir().path().string() +
                                     "\nName the file with --data=FILE or ROAMR_DATA=FILE."});
}

TEST(GeographySearch, ADamagedCoordinateEndsOnTheFatalScreenAtThatListing) {
  // All twelve listings share the searched coordinates, so nothing but the damaged byte sets
  // listing 3 apart.
  std::vector<FixtureListing> listings = numberedListings(12, listingAt("34.05", "118.24"));
  SearchRun run(listings);
  {
    // A zero byte in listing 3's latitude: below the offset, so it has no character.
    std::fstream file(run.dir() / "ROAMR.RL", std::ios::in | std::ios::out | std::ios::binary);
    // Listing 3 begins after two whole blocks. Opening for both reading and writing keeps the rest
    // of the file, and the enclosing braces close the stream, so the byte is on disk before the
    // scan starts.
    file.seekp(2 * kBlockSize + field::kLatitudeText.offset);
    file.put('\0');
  }
  run.start(kLosAngelesMuseums);
  EXPECT_EQ(fatalLine(run.s, 3).substr(0, 16), "FATAL ERROR # 5 ");
  EXPECT_NE(fatalLine(run.s, 3).find("RecNum%  3 "), std::string::npos);
  // The ending "other" sets a failure while reading apart from the "no data file" of a missing or
  // short file.
  EXPECT_EQ(fatalLine(run.s, 4).substr(0, 31), "ERROR LOCATION = SEARCHGE-other");
  run.s.press(charKey(' '));
  EXPECT_EQ(run.s.exitStatus(), 1);
}

// The file is cut to 50 listings while the scan is at listing 30, whether the scan reads the
// listings (a state search) or only counts them (the whole country, all subjects); the file holds
// more listings than one read brings.
TEST(GeographySearch, AFileThatShrinksDuringTheScanEndsOnTheFatalScreen) {
  for (const char* geography : {"IL ILLINOIS (state)", "all of U.S.A."}) {
    SCOPED_TRACE(geography);
    SearchRun run(numberedListings(3000));
    const std::filesystem::path file = run.dir() / "ROAMR.RL";
    bool cut = false;
    // The condition is used as a hook: it is polled during the scan, cuts the file once at listing
    // 30 and returns false, so the Esc attached to it is not delivered.
    run.s.backend().pushWhen(
        [&] {
          if (!cut && run.s.state().RecNum == 30) {
            // Fifty whole blocks remain, so the listings up to 50 still exist and the loss lies
            // ahead of where the scan stands.
            std::filesystem::resize_file(file, 50 * kBlockSize);
            cut = true;
          }
          return false;
        },
        keys::kEsc);
    run.start({geography, 0, 0, Range::kMedium, "", "all subjects"});
    EXPECT_EQ(fatalLine(run.s, 3).substr(0, 17), "FATAL ERROR # 63 ");
    EXPECT_EQ(fatalLine(run.s, 4).substr(0, 31), "ERROR LOCATION = SEARCHGE-other");
    run.s.press(charKey(' '));
    EXPECT_EQ(run.s.exitStatus(), 1);
  }
}

// A sparse file of the most listings a listing number allows: the marks take memory only as the
// scan writes them, so stopping after a thousand has cost next to nothing.
TEST(GeographySearch, MarksTakeMemoryForTheListingsReadNotForTheFileSize) {
  SearchRun run(nullptr);
  { std::ofstream(run.dir() / "ROAMR.RL", std::ios::binary); }
  // The product is far beyond 32 bits, so it is worked out in 64. Growing an empty file this way
  // leaves a hole instead of written blocks on file systems that support sparse files.
  std::filesystem::resize_file(run.dir() / "ROAMR.RL", uint64_t{INT32_MAX} * kBlockSize);
  // Measured after the run is set up and before the scan, so the difference below is what the scan
  // itself added.
  const uint64_t residentBefore = residentBytes();
  run.s.backend().pushWhen([&] { return run.s.state().RecNum == 1000; }, keys::kEsc);
  run.start({"IL ILLINOIS (state)", 0, 0, Range::kMedium, "", "all subjects"});
  const SharedState& st = run.s.state();
  EXPECT_EQ(st.BlockCount, INT32_MAX);
  EXPECT_EQ(st.RecNum, 1000);
  // The table has one entry more than there are listings, so a listing number can serve as the
  // index without subtracting 1. The sum is done in size_t because it does not fit in int32_t.
  EXPECT_EQ(st.MatchList.size(), size_t{INT32_MAX} + 1);
  // A whole table of marks would be 256 MiB; the process has grown by far less.
  EXPECT_LT(residentBytes(), residentBefore + (uint64_t{32} << 20));
  EXPECT_TRUE(run.s.app().isLoaded(FormId::kOptions));
}

TEST(GeographySearch, SearchesFilesPastTheOldLimitCompletely) {
  std::vector<FixtureListing> listings = numberedListings(6000);
  // The last listing alone holds ZOO, so a scan that ended early would select nothing. First and
  // last match are then both 6000.
  listings[5999].subject2 = "ZOO";
  SearchRun run(listings);
  run.start({"all of U.S.A.", 0, 0, Range::kMedium, "", "ZOO"});
  EXPECT_EQ(run.selected(), std::vector<int32_t>{6000});
  EXPECT_EQ(run.s.state().FirstMatch, 6000);
  EXPECT_EQ(run.s.state().LastMatch, 6000);
}

TEST(GeographySearch, ProgressScreenShowsTheCriteriaAndTheRunningFigures) {
  std::vector<FixtureListing> listings = numberedListings(16, listingAt("34.05", "118.24"));
  SearchRun run(listings);
  std::optional<CellGrid> atListing6;
  run.s.backend().pushWhen(
      [&] {
        // Keeps a copy of the screen, which the scan goes on changing. The check for an earlier
        // copy matters because the condition can be polled more than once at the same listing.
        if (run.s.state().RecNum == 6 && !atListing6) atListing6 = run.s.app().runtime.textScreen();
        return false;
      },
      keys::kEsc);
  run.start(kLosAngelesMuseums);
  ASSERT_TRUE(atListing6);
  const CellGrid& grid = *atListing6;
  // Rows and columns as the screen counts them, from 1.
  auto text = [&](int row, int col, int width) { return grid.text(row - 1, col - 1, width); };
  auto attr = [&](int row, int col) { return grid.at(row - 1, col - 1).attr; };
  const std::string rule78(78, '\xC4');
  const std::string rule32(32, '\xC4');
  EXPECT_EQ(text(1, 1, 80), "\xDA" + rule78 + "\xBF");
  EXPECT_EQ(text(2, 1, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(text(23, 1, 80), "\xC0" + rule78 + "\xD9");
  // The frame closes on row 23. Row 24 stays blank and keeps black on black instead of the frame's
  // colours.
  EXPECT_EQ(text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(attr(1, 1), makeAttr(15, 1));
  EXPECT_EQ(attr(24, 1), makeAttr(0, 0));
  EXPECT_EQ(text(4, 23, 34), "\xDA" + rule32 + "\xBF");
  EXPECT_EQ(text(5, 23, 34), "\xB3   Searching...  Please wait.   \xB3");
  EXPECT_EQ(text(6, 23, 34), "\xB3        <Esc> to abort.         \xB3");
  EXPECT_EQ(text(7, 23, 34), "\xC0" + rule32 + "\xD9");
  EXPECT_EQ(attr(5, 30), makeAttr(0, 15));
  EXPECT_EQ(text(10, 23, 44), "Geography: CA-Los Angeles  10 miles  16 km  ");
  EXPECT_EQ(text(12, 23, 18), "Subject 1: MUSEUM ");
  EXPECT_EQ(text(14, 23, 20), "Subject 2: not used ");
  EXPECT_EQ(text(16, 23, 20), "Subject 3: not used ");
  EXPECT_EQ(attr(10, 23), makeAttr(15, 1));
  // After listing 6 of 16: 37.5 % shows as 38; five listings selected before it was judged.
  // The figures start on the labels' last column.
  EXPECT_EQ(text(19, 28, 23), "Percent searched: 38 % ");
  EXPECT_EQ(text(20, 28, 21), " Points selected: 5  ");
  EXPECT_EQ(attr(19, 45), makeAttr(15, 1));
}

TEST(ScanProgress, PercentRoundsHalvesToEven) {
  // Of 16 listings, 2 give 12.5 and 10 give 62.5, which go down to the even 12 and 62, while 6
  // give 37.5, which goes up to 38.
  const std::pair<int32_t, int> sixteen[] = {{1, 6}, {2, 12}, {6, 38}, {10, 62}, {16, 100}};
  for (const auto& [recNum, percent] : sixteen) {
    EXPECT_EQ(percentSearched(recNum, 16), percent) << recNum;
  }
  EXPECT_EQ(percentSearched(1, 200), 0);  // 0.5
  EXPECT_EQ(percentSearched(3, 200), 2);  // 1.5
  // 99.9999 rounds to 100, so the figure can read 100 before the last listing is reached.
  EXPECT_EQ(percentSearched(999'999, 1'000'000), 100);
}

TEST(SearchBox, HalfWidthGrowsWithLatitudeAndEdgesAreOutside) {
  const SearchBox sixty = makeSearchBox(60.0F, 150.0F, Range::kLow);
  // The height is twice 0.1448. At 60 degrees the width is double that, 0.5792, as a degree of
  // longitude is half as long there as at the equator. The longitudes are larger floats with
  // coarser steps, hence the wider tolerance.
  EXPECT_NEAR(sixty.latMax - sixty.latMin, 0.2896F, 1e-4F);
  EXPECT_NEAR(sixty.lonMax - sixty.lonMin, 0.5792F, 1e-3F);
  const SearchBox equator = makeSearchBox(0.0F, 0.0F, Range::kHigh);
  EXPECT_FLOAT_EQ(equator.lonMax, 1.448F);
  // A point exactly on an edge is outside, on either axis. The same rule leaves a box of zero size
  // without even its own centre.
  EXPECT_FALSE(sixty.contains(sixty.latMin, 150.0F));
  EXPECT_FALSE(sixty.contains(60.0F, sixty.lonMax));
  EXPECT_TRUE(sixty.contains(60.0F, 150.0F));
  const std::pair<Range, float> ranges[] = {{Range::kHigh, 1.448F},
                                            {Range::kMedium, 0.724F},
                                            {Range::kLow, 0.1448F},
                                            {Range::kNone, 0.0F}};
  for (const auto& [code, halfHeight] : ranges) EXPECT_EQ(rangeHalfHeight(code), halfHeight);
}

}  // namespace
}  // namespace wayfarlex::testing
