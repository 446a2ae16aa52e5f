/*
 * Runs the listing viewer inside a scripted program and checks what a user would see: the text and
 * colours of its rows, which paging buttons are enabled, and how it leaves for the other forms or
 * ends. ViewerRun puts a data file in a scratch folder, and start() applies a selection and shows
 * the form. The tests then press keys through the scenario and read back the screen cells and the
 * shared RecNum and MatchNumber. The data file has to be in place before start(), because the
 * first show already paints a listing from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "fixtures/selection_fixture.h"
#include "output/outscren.h"
#include "output/vendor_notice.h"
#include "scenario/scenario_driver.h"

namespace wayfarlex::testing {
namespace {

// A data file, a selection over it, and the program started on the viewer as the view choice's
// Screen button shows it. `then` runs on the program's thread right after the first show.
class ViewerRun {
 public:
  explicit ViewerRun(const std::vector<FixtureListing>& listings)
      : count_(static_cast<int32_t>(listings.size())) {
    writeDataFile(dir_ / "ROAMR.RL", listings);
    s.setDataDirectory(dir_.path());
  }
  // For a file written by the test itself.
  ViewerRun(int32_t count, const std::function<void(const std::filesystem::path&)>& write)
      : count_(count) {
    // The count comes from the caller and not from the file, so a test can claim more listings
    // than the file holds: the "short" case below says 2 over a file of one record.
    write(dir_ / "ROAMR.RL");
    s.setDataDirectory(dir_.path());
  }

  void start(const Selection& selection, std::function<void(SharedState&)> adjust = {},
             std::function<void(App&, Outscren&)> then = {}) {
    // Captures by value, with count_ copied under its own name, so the lambda that runs on the
    // program's thread leans neither on this function's parameters nor on `this`.
    s.start([=, count = count_](App& app) {
      selection.applyTo(app.state, count);
      // Runs after the selection is applied and before the show, so its changes are laid over the
      // selection's and the first paint already sees them.
      if (adjust) adjust(app.state);
      auto& viewer = static_cast<Outscren&>(app.show(FormId::kOutscren));
      if (then) then(app, viewer);
    });
  }

  Outscren& viewer() {
    Outscren* viewer = s.app().find<Outscren>();
    EXPECT_NE(viewer, nullptr);
    return *viewer;
  }
  // A row of the viewer's client area (one cell in from the screen's corner).
  std::string clientRow(int row) { return s.text(row + 1, 1, 78); }
  // Forward and Backward, as enabled or not.
  std::pair<bool, bool> paging() {
    // Backward comes first and Forward second, the order kOnly to kLast use. Swapping them here
    // would turn kFirst into kLast.
    return {viewer().cmdBACKWARD.enabled, viewer().cmdFORWARD.enabled};
  }

  Scenario s;

 private:
  TempDir dir_;
  int32_t count_;
};

// Brings an expected line to the 78 columns that clientRow() returns. Because of the padding, a
// row expected as " " and one expected as "    " compare the same; text longer than 78 would be
// cut.
std::string padded(std::string text) {
  text.resize(78, ' ');
  return text;
}

// Pairs of (Backward, Forward) by the listing's place among the matches: on the first of several
// only Forward is enabled, on the last only Backward, and on a single match neither.
constexpr std::pair<bool, bool> kOnly{false, false}, kFirst{false, true}, kBetween{true, true},
    kLast{true, false};

TEST(ScreenViewer, ShowsTheFirstMatchAsTwentyLinesInTheFormsColours) {
  ViewerRun run(fullListings(3));
  run.start(selecting({2, 3}));
  Scenario& s = run.s;
  EXPECT_NE(s.text(0, 0, 80).find("Wayfarlex Points of Interest"), std::string::npos);
  const std::vector<std::string> expected = {
      std::string(42, ' ') + "Viewing # 1  of  2 ",
      "    MUSEUM    " + std::string("    PARK      ") + "    ASTRONOMY",
      " ",
      "    PLACE 2",
      "    2800 E Observatory Rd",
      "    Los Angeles CA 90027    (323) 664-1181",
      "    Line 1 of the description.",
      "    Line 2 of the description.",
      " ",
      "    ",
      "    Line 4 of the description.",
      "    Line 5 of the description.",
      "    Line 6 of the description.",
      "    Line 7 of the description.",
      "    Line 8 of the description.",
      "    Line 9 of the description.",
      "    Line 10 of the description.",
      "    ",
      "    Line 12 of the description.",
      std::string(22, ' ') + std::string(kVendorNotice),
  };
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(run.clientRow(row), padded(expected[static_cast<size_t>(row)])) << row;
    // ASSERT here and not EXPECT: a wrong colour stops the test at the first bad cell instead of
    // reporting up to 20 x 78 = 1560 of them.
    for (int col = 0; col < 78; ++col) {
      ASSERT_EQ(s.attr(row + 1, col + 1), makeAttr(15, 1)) << row << "," << col;
    }
  }
  // RecNum is the listing's number in the data file and MatchNumber its position among the
  // selected ones, so they differ as soon as listing 1 is not selected.
  EXPECT_EQ(s.state().RecNum, 2);
  EXPECT_EQ(s.state().MatchNumber, 1);
  EXPECT_NE(s.app().files.find(2), nullptr) << "the data file stays open as file 2";

  // The five buttons on client row 20, white with black text, Forward the default.
  struct ButtonAt {
    // A column of the client area; 1 is added below to get the screen column.
    int left;
    std::string caption;
  };
  for (const ButtonAt& b :
       {ButtonAt{4, "Forward"}, ButtonAt{18, "Backward"}, ButtonAt{33, "Print list"},
        ButtonAt{47, "New search"}, ButtonAt{62, "eXit"}}) {
    // Client row 20 is screen row 21, the button's top row, and the caption is looked for one row
    // lower. It may stand anywhere in the 12 cells, so its exact centring is not checked.
    EXPECT_NE(s.text(22, 1 + b.left, 12).find(b.caption), std::string::npos) << b.caption;
    EXPECT_EQ(s.bg(21, 1 + b.left), 7) << b.caption;
  }
  Outscren& viewer = run.viewer();
  EXPECT_EQ(viewer.defaultButton, &viewer.cmdFORWARD);
  EXPECT_EQ(viewer.focused(), &viewer.cmdFORWARD);
  std::vector<std::string> order;
  for (Control* control : viewer.tabOrder()) {
    if (viewer.canFocus(*control)) order.push_back(control->name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"cmdFORWARD", "cmdPRINT", "cmdNEWSEARCH", "cmdEXIT"}))
      << "Backward starts disabled";
}

// A listing without city, ZIP or phone shows its state alone on the city line, in the grid.
TEST(ScreenViewer, ShowsNoEmptyBracketsForAListingWithoutCityZipOrPhone) {
  FixtureListing bare = fullListing(1);
  bare.city.clear();
  bare.zip.clear();
  bare.areaCode.clear();
  bare.phone.clear();
  ViewerRun run({bare});
  run.start(selecting({1}));
  // The rows above and below the city line are checked too, to show that the shortened line keeps
  // its row and moves nothing.
  EXPECT_EQ(run.clientRow(4), padded("    2800 E Observatory Rd"));
  EXPECT_EQ(run.clientRow(5), padded("    CA"));
  EXPECT_EQ(run.clientRow(6), padded("    Line 1 of the description."));
}

TEST(ScreenViewer, SubjectsStartFourColumnsPastTheirPrintZone) {
  struct Case {
    std::string subject1, subject2, subject3, line;
  };
  // Zones are 14 columns wide, and each subject follows four blanks. An empty first subject gives
  // 4 + 10 blanks and the second starts its zone at column 14. "AMUSEMENTS" with its blanks fills
  // 14 exactly, which moves the next subject on to column 28 and not 14. "WILDLIFE REFUGE" ends at
  // 19, so 9 blanks also lead to 28.
  const std::vector<Case> cases = {
      {"", "ZOO", "", "    " + std::string(10, ' ') + "    ZOO" + std::string(7, ' ') + "    "},
      {"AMUSEMENTS", "CAVE", "ART",
       "    AMUSEMENTS" + std::string(14, ' ') + "    CAVE" + std::string(6, ' ') + "    ART"},
      {"WILDLIFE REFUGE", "BOTANIC GARDEN", "AMUSEMENT PARK",
       "    WILDLIFE REFUGE" + std::string(9, ' ') + "    BOTANIC GARDEN" + std::string(10, ' ') +
           "    AMUSEMENT PARK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject1);
    FixtureListing listing = fullListing(1);
    listing.subject1 = c.subject1;
    listing.subject2 = c.subject2;
    listing.subject3 = c.subject3;
    ViewerRun run({listing});
    run.start(selecting({1}));
    EXPECT_EQ(run.clientRow(1), padded(c.line));
  }
}

TEST(ScreenViewer, PagingSkipsListingsNotSelectedWithTheButtonStatesOfEachListing) {
  enum class Step { kForward, kBackward };
  struct Case {
    std::string what;
    std::vector<int32_t> selected;
    // Listings given some other mark than a selected one's. Paging has to pass over them, so a
    // mark that is merely not zero must not count as a match: Forward from 2 goes past 3, 4 and 5
    // to reach 6.
    std::vector<std::pair<int32_t, int16_t>> otherMarks;
    std::pair<bool, bool> start;
    // After each step: the listing on screen, its position, the button states.
    std::vector<std::tuple<Step, int32_t, int32_t, std::pair<bool, bool>>> steps;
  };
  const std::vector<Case> cases = {
      {"one match", {4}, {}, kOnly, {}},
      {"two far apart",
       {3, 870},
       {},
       kFirst,
       {{Step::kForward, 870, 2, kLast}, {Step::kBackward, 3, 1, kFirst}}},
      {"gaps with other marks",
       {2, 6, 7, 12},
       {{3, 1}, {4, 8}, {5, -9}, {8, 90}, {11, 99}},
       kFirst,
       {{Step::kForward, 6, 2, kBetween},
        {Step::kForward, 7, 3, kBetween},
        {Step::kForward, 12, 4, kLast},
        {Step::kBackward, 7, 3, kBetween},
        {Step::kBackward, 6, 2, kBetween},
        {Step::kBackward, 2, 1, kFirst}}},
  };
  // Alt+F and Alt+B, or PgDn and PgUp, which page as the buttons do.
  for (const bool pageKeys : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + (pageKeys ? ", PgDn and PgUp" : ", Alt+F and Alt+B"));
      // A new program for each case and each pair of keys, so no run starts from the position
      // another left. 900 listings are enough to hold listing 870.
      ViewerRun run(fullListings(900));
      const auto page = [&](Step step) {
        if (pageKeys) {
          run.s.press(step == Step::kForward ? keys::kPgDn : keys::kPgUp);
        } else {
          run.s.alt(step == Step::kForward ? 'f' : 'b');
        }
      };
      run.start(selecting(c.selected), [marks = c.otherMarks](SharedState& state) {
        for (auto [listing, mark] : marks)
          state.MatchList.setMark(static_cast<size_t>(listing), mark);
      });
      EXPECT_EQ(run.paging(), c.start);
      EXPECT_EQ(run.clientRow(3), padded("    PLACE " + std::to_string(c.selected.front())));
      for (const auto& [step, listing, position, states] : c.steps) {
        page(step);
        EXPECT_EQ(run.s.state().RecNum, listing);
        EXPECT_EQ(run.s.state().MatchNumber, position);
        EXPECT_EQ(run.clientRow(3), padded("    PLACE " + std::to_string(listing)));
        EXPECT_EQ(run.clientRow(0),
                  padded(std::string(42, ' ') + "Viewing # " + std::to_string(position) + "  of  " +
                         std::to_string(c.selected.size()) + " "));
        EXPECT_EQ(run.paging(), states);
      }
      // A disabled button does nothing.
      const int32_t shown = run.s.state().RecNum;
      // Forward is the second of the pair. Only "one match" tries it while disabled, as the other
      // two cases end back on their first listing, where just Backward is disabled.
      if (!run.paging().second) page(Step::kForward);
      if (!run.paging().first) page(Step::kBackward);
      EXPECT_EQ(run.s.state().RecNum, shown);
    }
  }
}

// One key press has to cross the 999,986 unselected listings between 3 and 999,990, and Alt+B has
// to cross them again on the way back.
TEST(ScreenViewer, PagesAMillionListingsInOneStep) {
  constexpr int32_t kCount = 1'000'000;
  ViewerRun run(kCount, [](const std::filesystem::path& file) {
    // A sparse file: only the two selected listings are ever read.
    { std::ofstream create(file, std::ios::binary); }
    // Extends the empty file to its full length without writing the records between. The count is
    // widened before the multiplication.
    std::filesystem::resize_file(file, static_cast<uintmax_t>(kCount) * kBlockSize);
    // Opened for reading as well as writing, because a stream opened for output alone would
    // truncate the file and undo the resize.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    for (int32_t n : {3, 999'990}) {
      const auto record = encodeListing(fullListing(n));
      // Listings are numbered from 1, so listing 3 starts two blocks into the file.
      out.seekp(static_cast<std::streamoff>(n - 1) * kBlockSize);
      out.write(reinterpret_cast<const char*>(record.data()), kBlockSize);
    }
  });
  run.start(selecting({3, 999'990}));
  // Enter pages forward because Forward is the default button and has the focus.
  run.s.press(keys::kEnter);
  EXPECT_EQ(run.clientRow(3), padded("    PLACE 999990"));
  EXPECT_EQ(run.paging(), kLast);
  run.s.alt('b');
  EXPECT_EQ(run.clientRow(3), padded("    PLACE 3"));
}

TEST(ScreenViewer, ALaterPaintShowsTheFirstMatchAgain) {
  ViewerRun run(fullListings(7));
  // The two clicks go from listing 1 to 4 to 7. Showing the form again must drop that position:
  // RecNum returns to 1, MatchNumber from 3 to 1, and Backward is disabled again.
  run.start(selecting({1, 4, 7}), {}, [](App& app, Outscren& viewer) {
    viewer.cmdFORWARD.click();
    viewer.cmdFORWARD.click();
    app.show(FormId::kOutscren);
  });
  EXPECT_EQ(run.s.state().RecNum, 1);
  EXPECT_EQ(run.s.state().MatchNumber, 1);
  EXPECT_EQ(run.paging(), kFirst);
  EXPECT_EQ(run.clientRow(3), padded("    PLACE 1"));
}

TEST(ScreenViewer, NewSearchAndPrintListLeaveAFreshViewerForNextTime) {
  for (char leave : {'n', 'p'}) {
    SCOPED_TRACE(leave);
    ViewerRun run(fullListings(7));
    run.start(selecting({1, 4, 7}));
    // Moves to the last match first, so that a position or button state kept from this viewer
    // would be noticeable.
    run.s.alt('f');
    run.s.alt('f');
    EXPECT_EQ(run.paging(), kLast);
    run.s.alt(leave);
    EXPECT_FALSE(run.s.app().isLoaded(FormId::kOutscren));
    EXPECT_FALSE(run.s.app().files.anyOpen());
    ASSERT_NE(run.s.app().runtime.activeForm(), nullptr);
    // One comparison for both ways out: the paper must be empty after New search and must not be
    // after Print list.
    EXPECT_EQ(run.s.app().runtime.activeForm()->name(), "Options");
    // Print list printed the three listings, on one page; New search printed nothing.
    EXPECT_EQ(run.s.printer().bytes().empty(), leave == 'n');
    if (leave == 'p') {
      EXPECT_NE(run.s.printer().bytes().find("    PLACE 7\r\n"), std::string::npos);
    }
  }
  ViewerRun again(fullListings(7));
  // Leaves and returns within one program. After the New search click the viewer should no longer
  // be loaded, as the loop above checks, so the callback shows the form through `app` and does not
  // use `viewer` again.
  again.start(selecting({1, 4, 7}), {}, [](App& app, Outscren& viewer) {
    viewer.cmdFORWARD.click();
    viewer.cmdFORWARD.click();
    viewer.cmdNEWSEARCH.click();
    app.show(FormId::kOutscren);
  });
  EXPECT_EQ(again.paging(), kFirst);
  EXPECT_EQ(again.s.state().MatchNumber, 1);
}

TEST(ScreenViewer, ExitClosesTheDataFileAndEnds) {
  ViewerRun run(fullListings(2));
  run.start(selecting({1, 2}));
  run.s.alt('x');
  EXPECT_EQ(run.s.exitStatus(), 0);
  EXPECT_FALSE(run.s.app().files.anyOpen());
}

TEST(ScreenViewer, ADamagedOrShortDataFileEndsTheProgramWithTheRunTimesMessage) {
  struct Case {
    std::string what;
    std::string message;
  };
  for (const Case& c : {Case{"damaged", "Illegal function call (error 5)"},
                        Case{"short", "Bad record number (error 63)"}}) {
    SCOPED_TRACE(c.what);
    ViewerRun run(2, [&](const std::filesystem::path& file) {
      writeDataFile(file, fullListings(2));
      if (c.what == "short") {
        // Cuts the file to listing 1 alone while the program still counts two, so the fault
        // appears only when listing 2 is read.
        std::filesystem::resize_file(file, kBlockSize);
      } else {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // The first byte of the street address in the second record. Listing 1 stays intact, so
        // the viewer opens normally and the error comes with Forward.
        out.seekp(kBlockSize + field::kStreetAddress.offset);
        out.put('\x01');
      }
    });
    run.start(selecting({1, 2}));
    run.s.alt('f');
    ASSERT_TRUE(run.s.ended());
    EXPECT_EQ(run.s.exitStatus(), 1);
    EXPECT_EQ(run.s.endMessage(), c.message);
    EXPECT_FALSE(run.s.app().files.anyOpen());
  }
}

TEST(ScreenViewer, TheViewChoicesScreenButtonShowsTheFirstMuseum) {
  std::vector<FixtureListing> listings = fullListings(12);  // a search needs ten at least
  // Takes listing 1 out of the search's results, so the first match is listing 2 and 11 of the 12
  // remain.
  listings[0].latitude = "40.0";                            // not in Los Angeles
  SearchRun search(listings);
  search.start(kLosAngelesMuseums);
  search.s.alt('s');
  ASSERT_TRUE(search.s.app().isLoaded(FormId::kOutscren));
  EXPECT_EQ(search.s.app().runtime.activeForm()->name(), "Outscren");
  EXPECT_TRUE(search.s.app().isLoaded(FormId::kHowview)) << "the view choice is only hidden";
  // Read by screen position, one more than the client row and column: client row 3 is screen row
  // 4, and the "Viewing" text at client column 42 is at screen column 43.
  EXPECT_EQ(search.s.text(4, 1, 12), "    PLACE 2 ");
  EXPECT_EQ(search.s.text(1, 43, 19), "Viewing # 1  of  11");
}

}  // namespace
}  // namespace wayfarlex::testing
