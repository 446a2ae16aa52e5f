/*
 * Runs whole reports on the test printer and compares them line by line with pages built here from
 * the same listing numbers. The first helpers give the header, listing and footer lines, and
 * expectedReport joins them into pages of three listings. The progress screen is gone once the
 * report ends, so tests that look at it copy the screen from a callback while a statement prints
 * or a tone sounds. The remaining tests cover selections that are refused, Esc during printing,
 * and data files that cannot be read to the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/report_run.h"
#include "fixtures/search_run.h"
#include "output/vendor_notice.h"

namespace wayfarlex::testing {
namespace {

// The title line is 23 + 28 + 18 characters up to the word Page, which therefore stands at offset
// 69; with two blanks and a one-digit page number the line is 76 wide, as are the rules.
std::vector<std::string> headerLines(int page, const std::string& selectedWith,
                                     const std::string& subjects) {
  return {
      std::string(23, ' ') + "WAYFARLEX POINTS OF INTEREST" + std::string(18, ' ') + "Page  " +
          std::to_string(page),
      "    Selected with: " + selectedWith,
      std::string(19, ' ') + subjects,
      std::string(76, '='),
  };
}

// The 17 lines of fullListing(n).
std::vector<std::string> listingLines(int n) {
  std::vector<std::string> lines = {
      "    PLACE " + std::to_string(n),
      "    2800 E Observatory Rd",
      "    Los Angeles CA 90027    (323) 664-1181",
      "    Line 1 of the description.",
      "    Line 2 of the description.",
      " ",
  };
  for (int k = 3; k <= 12; ++k) {
    lines.push_back(k == 3 || k == 11 ? "    "
                                      : "    Line " + std::to_string(k) + " of the description.");
  }
  lines.push_back(std::string(76, '-'));
  return lines;
}

// The form feed is an entry of its own, so it counts as one of the 58 entries of a page.
std::vector<std::string> footerLines() {
  return {std::string(76, '='), std::string(20, ' ') + std::string(kVendorNotice), "\f"};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// The whole report of the listings with these numbers, printed as Los Angeles museums.
std::vector<std::string> expectedReport(const std::vector<int>& numbers) {
  std::vector<std::string> lines;
  for (size_t k = 0; k < numbers.size(); ++k) {
    // Index 3, the fourth listing, opens page 3 / 3 + 1 = 2.
    if (k % 3 == 0) {
      append(lines,
             headerLines(static_cast<int>(k / 3) + 1, "CA-Los Angeles 10 miles  16 km", "MUSEUM "));
    }
    append(lines, listingLines(numbers[k]));
    // A page closes after its third listing or after the last listing of the report, whichever
    // comes first.
    const bool lastOnPage = k % 3 == 2 || k + 1 == numbers.size();
    if (lastOnPage) {
      // Each listing missing from the last page is made up by 17 empty lines, which keeps the
      // footer at the same height. With four listings the last index is 3, so filler runs from 0
      // to 1 and adds 34 lines: 4 + 17 + 34 + 3 = 58.
      for (size_t filler = k % 3; filler < 2; ++filler) {
        lines.insert(lines.end(), 17, std::string());
      }
      append(lines, footerLines());
    }
  }
  return lines;
}

std::vector<int> firstN(int count) {
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return numbers;
}

TEST(Report, PrintsThreeListingsAPageWithHeadersFootersAndFilling) {
  // One full page, one listing over a page, and two full pages with one over. The file holds nine
  // listings, so some are left unselected each time.
  for (int count : {3, 4, 7}) {
    SCOPED_TRACE(count);
    ReportRun run(fullListings(9));
    Selection selection;
    for (int n : firstN(count)) selection.selected.push_back(n);
    run.start(selection);
    const std::vector<std::string> lines = run.printedLines();
    EXPECT_EQ(lines, expectedReport(firstN(count)));
    // Every page is 57 lines and a form feed, and no line is wider than the paper.
    const size_t pages = (static_cast<size_t>(count) + 2) / 3;
    EXPECT_EQ(lines.size(), pages * 58);
    for (size_t page = 0; page < pages; ++page) EXPECT_EQ(lines[page * 58 + 57], "\f");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);
    EXPECT_EQ(run.printedLines()[0].find("Page"), 69u);
    EXPECT_EQ(run.s.printer().reportsBegun(), 1);
    EXPECT_EQ(run.s.printer().jobState(), TestPrinter::JobState::kEnded);
    ASSERT_NE(run.s.app().runtime.activeForm(), nullptr);
    EXPECT_EQ(run.s.app().runtime.activeForm()->name(), "Options");
    // The report draws on the text screen with the forms hidden; they must be back when it ends.
    EXPECT_FALSE(run.s.app().runtime.formsHidden());
    EXPECT_FALSE(run.s.app().files.anyOpen());
  }
}

TEST(Report, HeaderLeavesOutNotUsedAndTheProgressScreenShowsAllThree) {
  ReportRun run(fullListings(2));
  Selection selection = selecting({2});
  selection.subject1 = "ZOO";
  selection.subject2 = "not used";
  selection.subject3 = "AQUARIUM";
  std::vector<std::string> screenRows;
  std::optional<CellGrid> screen;
  // The screen is copied at the first statement alone; later calls find it set and leave it as it
  // was.
  run.s.printer().onPrint([&](std::string_view) {
    if (!screen) {
      screen = run.s.app().runtime.textScreen();
      for (int row = 0; row < kScreenRows; ++row) screenRows.push_back(screen->text(row));
    }
  });
  run.start(selection);
  // Each subject is followed by a blank, so the line ends in one, and the unused subject leaves no
  // gap.
  EXPECT_EQ(run.printedLines()[2], std::string(19, ' ') + "ZOO AQUARIUM ");

  ASSERT_EQ(screenRows.size(), 25u);
  // Rows and columns from 1, as the screen's texts count them.
  auto at = [&](int row, int col, int width) {
    return screenRows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1),
                                                           static_cast<size_t>(width));
  };
  EXPECT_EQ(at(1, 1, 80), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(at(22, 1, 80), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(at(23, 1, 80), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(at(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(at(4, 23, 34), "\xDA" + std::string(32, '\xC4') + "\xBF");
  EXPECT_EQ(at(5, 23, 34), "\xB3   Printing...  Please wait.    \xB3");
  EXPECT_EQ(at(6, 23, 34), "\xB3        <Esc> to abort.         \xB3");
  EXPECT_EQ(at(7, 23, 34), "\xC0" + std::string(32, '\xC4') + "\xD9");
  EXPECT_EQ(at(11, 4, 45), "Selected with: CA-Los Angeles 10 miles  16 km");
  // 15 blanks and 21 characters of subjects, filled up with blanks to the 40 columns read.
  EXPECT_EQ(at(12, 4, 40), std::string(15, ' ') + "ZOO not used AQUARIUM    ");
  // The colours: bright white on blue in the frame, black on bright white in the notice, black
  // outside the frame.
  struct Colour {
    int row, col;
    uint8_t attr;
  };
  for (const Colour& c : {Colour{1, 1, makeAttr(15, 1)}, Colour{12, 40, makeAttr(15, 1)},
                          Colour{23, 80, makeAttr(15, 1)}, Colour{4, 23, makeAttr(0, 15)},
                          Colour{6, 56, makeAttr(0, 15)}, Colour{11, 4, makeAttr(15, 1)},
                          Colour{24, 1, makeAttr(0, 0)}, Colour{25, 80, makeAttr(0, 0)}}) {
    // The table counts from 1 and the grid from 0.
    EXPECT_EQ(screen->at(c.row - 1, c.col - 1).attr, c.attr) << c.row << "," << c.col;
  }
}

TEST(Report, ProgressCountsPrintedListingsAndColoursFollowTheScreen) {
  // Listings 5, 9 and 40 keep the position in the selection apart from the record number, so a
  // mix-up of the two would show.
  ReportRun run(fullListings(40));
  std::vector<std::pair<std::string, int32_t>> seen;
  run.s.printer().onPrint([&](std::string_view bytes) {
    // The name line is the first statement of a listing, and by then both the count on the screen
    // and RecNum must have moved on to it.
    if (bytes.starts_with("    PLACE ")) {
      seen.emplace_back(run.s.app().runtime.textScreen().text(14, 29, 20),
                        run.s.app().state.RecNum);
    }
  });
  run.start(selecting({5, 9, 40}));
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"Printing # 1  of  3 ", 5}, {"Printing # 2  of  3 ", 9}, {"Printing # 3  of  3 ", 40}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(run.s.state().MatchNumber, 3);
}

TEST(Report, AllOfTheCountryWithAllSubjectsIsRefused) {
  ReportRun run(fullListings(3));
  Selection selection = selecting({1, 2, 3});
  selection.geoChoice = "all of U.S.A.";
  selection.geoKind = GeographyKind::kCountry;
  // The second subject carries the choice here and the first one in the siren test below, so a
  // check of the first subject alone would not pass both.
  selection.subject2 = "all subjects";
  run.start(selection);
  // The siren, then the message box, with nothing opened or printed.
  EXPECT_EQ(run.s.speaker().tones(), sirenTones());
  EXPECT_TRUE(run.s.shows("All of U.S.A. and All Subjects"));
  EXPECT_TRUE(run.s.shows("would print everything."));
  EXPECT_TRUE(run.s.shows("   PLEASE SELECT AGAIN."));
  EXPECT_FALSE(run.s.app().files.anyOpen());
  EXPECT_EQ(run.s.printer().reportsBegun(), 0);
  EXPECT_FALSE(run.s.shows("Printing..."));
  run.s.press(keys::kEnter);
  // Answering the message must not start the report after all; the run goes back to the options.
  EXPECT_EQ(run.s.printer().attempts(), 0);
  EXPECT_TRUE(run.s.app().isLoaded(FormId::kOptions));
  EXPECT_FALSE(run.s.app().runtime.formsHidden());
}

// Looks at each row by itself, so a text that runs over the end of a row is not found.
bool gridShows(const CellGrid& grid, std::string_view needle) {
  for (int row = 0; row < grid.rows(); ++row) {
    if (grid.text(row).find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(Report, EachSirenSoundsOverWhatWasDrawnBeforeIt) {
  {
    SCOPED_TRACE("refused");
    ReportRun run(fullListings(3));
    Selection selection = selecting({1, 2, 3});
    selection.geoChoice = "all of U.S.A.";
    selection.geoKind = GeographyKind::kCountry;
    selection.subject1 = "all subjects";
    std::optional<CellGrid> atSiren;
    // Each signal replaces the copy, so the frame that is checked belongs to the last one.
    run.s.speaker().onSignal([&](const SpeakerSignal&) { atSiren = run.s.backend().frame(); });
    // Starts on the view choice and not in the report, because the test needs a form that has to
    // be gone before the siren.
    run.s.start([selection](App& app) {
      selection.applyTo(app.state, 3);
      app.show(FormId::kHowview);
    });
    run.s.alt('p');
    ASSERT_TRUE(atSiren);
    // The view choice was unloaded before the report began; the message box comes after.
    EXPECT_FALSE(gridShows(*atSiren, "SCREEN or PRINT"));
    EXPECT_FALSE(gridShows(*atSiren, "would print everything."));
  }
  {
    SCOPED_TRACE("printer fault in the first listing's name");
    ReportRun run(fullListings(3));
    // Statement 5 is the first listing's name, right after the four header lines, so the progress
    // line has just been drawn for the first time.
    run.s.printer().failStatement({5, 27, 1, 0});
    std::optional<CellGrid> atSiren;
    run.s.speaker().onSignal([&](const SpeakerSignal&) { atSiren = run.s.backend().frame(); });
    run.start(selecting({1, 2, 3}));
    ASSERT_TRUE(atSiren);
    EXPECT_EQ(atSiren->text(14, 29, 20), "Printing # 1  of  3 ");
    EXPECT_FALSE(gridShows(*atSiren, "PRINTER PROBLEM"));
    run.s.press(keys::kEnter);
    EXPECT_TRUE(run.s.app().isLoaded(FormId::kOptions));
  }
}

// The counterpart of the refusal: all subjects are accepted when the geography is narrower than
// the country, and one listing fills one page of 58 entries.
TEST(Report, AStateOrACityWithAllSubjectsIsPrinted) {
  for (GeographyKind kind : {GeographyKind::kState, GeographyKind::kCity}) {
    ReportRun run(fullListings(1));
    Selection selection = selecting({1});
    selection.geoKind = kind;
    selection.subject1 = "all subjects";
    run.start(selection);
    EXPECT_EQ(run.printedLines().size(), 58u);
  }
}

TEST(Report, EscDuringTheSecondListingStopsAfterItWithoutFooter) {
  ReportRun run(fullListings(5));
  run.s.printer().onPrint([&](std::string_view bytes) {
    // The key arrives while the listing's first line prints, yet all 17 lines of that listing must
    // still come out. The paper then holds 4 + 17 + 17 = 38 lines, with neither filling nor
    // footer.
    if (bytes == "    PLACE 2\r\n") run.s.backend().push(keys::kEsc);
  });
  run.start(selecting({1, 2, 3, 4, 5}));
  std::vector<std::string> expected = headerLines(1, "CA-Los Angeles 10 miles  16 km", "MUSEUM ");
  append(expected, listingLines(1));
  append(expected, listingLines(2));
  EXPECT_EQ(run.printedLines(), expected);
  // Esc here ends the job in the normal way, whereas Esc in the printer box abandons it.
  EXPECT_EQ(run.s.printer().jobState(), TestPrinter::JobState::kEnded);
  EXPECT_TRUE(run.s.app().isLoaded(FormId::kOptions));
  EXPECT_FALSE(run.s.app().files.anyOpen());
}

TEST(Report, ANameSearchPrintsTheNameAndIsNeverRefused) {
  ReportRun run(fullListings(1));
  // The geography of the last geography search would be refused; it did not select these.
  Selection selection = selecting({1});
  // The search type decides which criteria count. The geography and subjects set below would be
  // refused in a geography search, and must affect neither the check nor the header.
  selection.searchType = SearchKind::kName;
  selection.nameShown = "PLACE";
  selection.geoChoice = "all of U.S.A.";
  selection.geoKind = GeographyKind::kCountry;
  selection.subject1 = "all subjects";
  std::string row11, row12;
  run.s.printer().onPrint([&](std::string_view) {
    row11 = run.s.app().runtime.textScreen().text(10, 3, 40);
    row12 = run.s.app().runtime.textScreen().text(11, 3, 40);
  });
  run.start(selection);
  std::vector<std::string> lines = run.printedLines();
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[1], "    Selected with: Name: PLACE");
  // The subject line is still printed, as its 19 blanks of indent, so the page keeps its length.
  EXPECT_EQ(lines[2], std::string(19, ' '));
  EXPECT_EQ(row11, "Selected with: Name: PLACE" + std::string(14, ' '));
  EXPECT_EQ(row12, std::string(40, ' '));
}

TEST(Report, ADamagedOrShortDataFileEndsOnTheReportsFatalScreen) {
  struct Case {
    const char* what;
    int recordToDamage;  // a byte below the offset in its name, or 0 to cut the file short
    std::string errorLine;
  };
  for (const Case& c :
       {Case{"damaged", 2, "FATAL ERROR # 5  RecNum%  2 "},
        Case{"short", 0, "FATAL ERROR # 63 " + std::string(14, ' ') + "RecNum%  2 "}}) {
    SCOPED_TRACE(c.what);
    ReportRun run(fullListings(2));
    if (c.recordToDamage > 0) {
      std::fstream file(run.dir() / "ROAMR.RL", std::ios::in | std::ios::out | std::ios::binary);
      // Record n starts at (n - 1) * kBlockSize, so this hits the fourth byte of the second
      // listing's name and leaves the first listing readable.
      file.seekp((c.recordToDamage - 1) * kBlockSize + field::kPlaceName.offset + 3);
      file.put('\x02');
    } else {
      // One block is left, so record 1 can be read and record 2 lies past the end.
      std::filesystem::resize_file(run.dir() / "ROAMR.RL", kBlockSize);
    }
    run.start(selecting({1, 2}));
    // The gap before RecNum% follows print zones of 14 columns. The message starts at column 11,
    // counted from 0; with error 5 it ends before column 27 and one blank leads to the zone at 28,
    // while with error 63 it reaches 28 exactly and 14 blanks lead to the zone at 42.
    EXPECT_EQ(run.s.text(2, 11, static_cast<int>(c.errorLine.size())), c.errorLine);
    EXPECT_TRUE(run.s.shows("ERROR LOCATION = OUTPRINT-other"));
    EXPECT_TRUE(run.s.shows("certain that both files are in the same disk subdirectory area."));
    EXPECT_EQ(run.s.printer().jobState(), TestPrinter::JobState::kAbandoned);
    run.s.press(keys::kEnter);
    EXPECT_EQ(run.s.exitStatus(), 1);
  }
}

TEST(Report, AfterARealNameSearchFollowingAWholeCountrySearchPrintsItsListings) {
  std::vector<FixtureListing> listings = fullListings(12);
  listings[4].name = "SAN DIEGO ZOO";
  // Goes through the search itself, so the search type and the matches come from the program and
  // not from a prepared selection.
  SearchRun run(listings);
  // The last geography search asked for all of the country with all subjects.
  run.s.state().GeoChoice = "all of U.S.A.";
  run.s.state().GeoKind = GeographyKind::kCountry;
  run.s.state().Subject1 = "all subjects";
  run.startName("ZOO");
  run.s.alt('p');
  const std::string bytes = run.s.printer().bytes();
  // The title line's 76 characters and its line end take up offsets 0 to 77.
  EXPECT_EQ(bytes.find("    Selected with: Name: ZOO\r\n" + std::string(19, ' ') + "\r\n"), 78u)
      << "right after the 76-column title line";
  EXPECT_NE(bytes.find("    SAN DIEGO ZOO\r\n"), std::string::npos);
  EXPECT_EQ(run.s.app().runtime.activeForm()->name(), "Options");
}

}  // namespace
}  // namespace wayfarlex::testing
