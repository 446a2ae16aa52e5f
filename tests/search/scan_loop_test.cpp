#include "search/scan_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "listing/listing_index.h"
#include "program/form_catalog.h"
#include "query/geography_match.h"
#include "query/name_match.h"
#include "testing/headless_backend.h"
#include "testing/recording_speaker.h"
#include "testing/test_printer.h"

namespace wayfarlex::testing {
namespace {

// Like a real terminal: it tells of no waiting key until it is asked, so the scan hears a key
// only by its own poll.
class QuietTerminal : public HeadlessBackend {
 public:
  bool eventsQueued() const override { return false; }
  void present(const CellGrid& frame, const CursorState& cursor) override {
    HeadlessBackend::present(frame, cursor);
    lastFrame.clear();
    for (int row = 0; row < frame.rows(); ++row) lastFrame += frame.text(row) + "\n";
  }
  std::string lastFrame;  // the text of the last picture sent
};

// A scan of a file whose every listing takes 30 ms to come in (a slow disk, a network file).
class SlowFileScan : public ::testing::Test {
 protected:
  static constexpr int kListings = 12;
  static constexpr std::chrono::milliseconds kReadTime{30};

  SlowFileScan() {
    writeDataFile(dir_ / "ROAMR.RL", numberedListings(kListings));
    registerForms(app_);
    app_.files.setDirectory(dir_.path());
    app_.state.MatchList.assign(SharedState::kInitialMatchListSize, 0);
    app_.runtime.screenHide();
    drawProgressFrame(app_.runtime.text());
  }

  // The percentage on the terminal now ("" before the first figures reach it).
  std::string percentShown() const {
    std::string shown = backend_.frame().text(18).substr(44, 4);
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
  }

  TempDir dir_;
  QuietTerminal backend_;
  RecordingSpeaker speaker_;
  TestPrinter printer_;
  App app_{backend_, speaker_, printer_};
};

TEST_F(SlowFileScan, ShowsItsProgressAsItGoesAndHearsEscAfterTheListingBeingRead) {
  ScanLoop loop(app_, {"TEST-other", "TEST - no data file"});
  // Before the first listing is in, the progress screen is on the terminal.
  EXPECT_NE(backend_.frame().text(4).find("Searching...  Please wait."), std::string::npos);
  EXPECT_NE(backend_.frame().text(18).find("Percent searched:"), std::string::npos);

  std::vector<std::string> shownWhileReading;
  const ScanStatus status = loop.scan([&](int32_t n) {
    shownWhileReading.push_back(percentShown());
    std::this_thread::sleep_for(kReadTime);
    if (n == 5) backend_.push(keys::kEsc);  // typed while listing 5 is read
    return n % 2 == 0;
  });

  EXPECT_EQ(status, ScanStatus::kAbort);
  EXPECT_EQ(app_.state.RecNum, 5);
  EXPECT_EQ(app_.state.MatchCount, 2);
  // While listing n is read the terminal shows the figures of listing n - 1: never more than a
  // listing behind, though the file has far fewer listings than a poll by count would wait for.
  std::vector<std::string> expected = {""};
  for (int n = 1; n < 5; ++n) expected.push_back(std::to_string(percentSearched(n, kListings)));
  EXPECT_EQ(shownWhileReading, expected);
}

TEST_F(SlowFileScan, KeysOtherThanEscAreDroppedAndTheScanGoesOn) {
  ScanLoop loop(app_, {"TEST-other", "TEST - no data file"});
  const ScanStatus status = loop.scan([&](int32_t n) {
    std::this_thread::sleep_for(kReadTime / 3);
    if (n == 2) backend_.push(charKey('q'));
    if (n == 4) backend_.push(charKey(0x13));  // Ctrl+S, taken by its trap
    return true;
  });
  EXPECT_EQ(status, ScanStatus::kOk);
  EXPECT_EQ(app_.state.RecNum, kListings);
  EXPECT_EQ(app_.state.MatchCount, kListings);
  EXPECT_FALSE(backend_.pollEvent().has_value()) << "every key was taken by the scan";
}

// A search answered from the sidecar's map cells on storage where each read takes 10 ms: Esc
// typed while the answer is worked out is heard between its reads, as between listings, and
// other keys are dropped.
class IndexedScan : public ::testing::Test {
 protected:
  IndexedScan() {
    std::mt19937 random(5);
    std::vector<FixtureListing> listings;
    for (int n = 0; n < 3000; ++n) {
      std::uniform_real_distribution<double> lat(33.9, 34.2);
      std::uniform_real_distribution<double> lon(118.05, 118.4);
      listings.push_back(listingWrittenAt(random, lat(random), lon(random), "MUSEUM"));
    }
    writeDataFile(dir_ / "ROAMR.RL", listings);
    const std::optional<std::vector<uint8_t>> sidecar = listingIndexBytes(dir_ / "ROAMR.RL");
    std::ofstream(dir_ / "ROAMR.RLX", std::ios::binary)
        .write(reinterpret_cast<const char*>(sidecar->data()),
               static_cast<std::streamsize>(sidecar->size()));
    registerForms(app_);
    app_.files.setDirectory(dir_.path());
    app_.runtime.screenHide();
    drawProgressFrame(app_.runtime.text());
    criteria_.GeoChoice = "CA-Los Angeles";
    criteria_.CenterLat = 34.05F;
    criteria_.CenterLon = 118.24F;
    criteria_.RangeCode = Range::kLow;
    criteria_.Subject1 = "MUSEUM";
    criteria_.Subject2 = criteria_.Subject3 = "not used";
  }

  // The scan with `key` typed before the answer's second read; how many reads were asked about.
  // `framesDuringAnswer` hears the terminal's last picture after each ask.
  std::pair<ScanStatus, int> search(std::optional<Key> key, bool* answered,
                                    std::vector<std::string>* framesDuringAnswer = nullptr) {
    ScanLoop loop(app_, {"TEST-other", "TEST - no data file"});
    std::optional<ListingIndex> index = openSidecar(app_, loop.file(), 3000);
    EXPECT_TRUE(index.has_value());
    int asked = 0;
    ScanEngine engine(loop.scanner(), GeographyMatch(prepareGeographyCriteria(criteria_)),
                      std::move(index), [&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        if (++asked == 1 && key) backend_.push(*key);
                        const bool goOn = loop.keepReading();
                        if (framesDuringAnswer != nullptr) {
                          framesDuringAnswer->push_back(backend_.lastFrame);
                        }
                        return goOn;
                      });
    *answered = engine.answersFromIndex();
    return {loop.scan(engine), asked};
  }

  // What the listing test selects, read listing by listing.
  int32_t scannedCount() const {
    const RandomFile data = RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize);
    ListingScanner scanner(data);
    GeographyMatch test(prepareGeographyCriteria(criteria_));
    int32_t count = 0;
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) count += test(scanner.listing(n)) ? 1 : 0;
    return count;
  }

  TempDir dir_;
  QuietTerminal backend_;
  RecordingSpeaker speaker_;
  TestPrinter printer_;
  App app_{backend_, speaker_, printer_};
  Criteria criteria_;
};

TEST_F(IndexedScan, HearsEscBetweenTheAnswersReads) {
  bool answered = true;
  const auto [status, asked] = search(keys::kEsc, &answered);
  EXPECT_EQ(status, ScanStatus::kAbort);
  EXPECT_FALSE(answered);
  // Heard before the next read: nothing more is read.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(app_.state.RecNum, 0);
}

TEST_F(IndexedScan, DropsOtherKeysAndAnswers) {
  bool answered = false;
  const auto [status, asked] = search(charKey('q'), &answered);
  EXPECT_EQ(status, ScanStatus::kOk);
  EXPECT_TRUE(answered);
  EXPECT_GT(asked, 2);
  EXPECT_EQ(app_.state.RecNum, 3000);
  EXPECT_EQ(app_.state.MatchCount, scannedCount());
  EXPECT_GT(app_.state.MatchCount, 0);
}

// An answer slow to read fills in the progress screen's figures while it is read, as a scan's
// first poll does, rather than leaving them blank until the result.
TEST_F(IndexedScan, ShowsTheFiguresWhileTheAnswerIsRead) {
  bool answered = false;
  std::vector<std::string> frames;
  search(std::nullopt, &answered, &frames);
  ASSERT_TRUE(answered);
  ASSERT_FALSE(frames.empty());
  const auto figuresShown = [](const std::string& frame) {
    const size_t selected = frame.find("selected:");
    if (selected == std::string::npos) return false;
    const std::string line = frame.substr(selected, frame.find('\n', selected) - selected);
    return line.find('0') != std::string::npos;
  };
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), figuresShown)) << frames.back();
}

// A terminal that keeps the text of every picture it is sent: the fatal error screen is cleared
// once its key comes.
class FilmedTerminal : public HeadlessBackend {
 public:
  void present(const CellGrid& frame, const CursorState& cursor) override {
    HeadlessBackend::present(frame, cursor);
    for (int row = 0; row < frame.rows(); ++row) film += frame.text(row) + "\n";
  }
  std::string film;
};

// Memory running out inside a search is a run-time error like any other there: the search's own
// fatal error screen with its location, not the run time's last-resort message.
TEST(SearchTrap, RunningOutOfMemoryEndsOnTheSearchsFatalScreen) {
  FilmedTerminal backend;
  RecordingSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.runtime.screenHide();
  backend.push(charKey(' '));  // the key the fatal screen waits for
  try {
    runSearch(app, {"TEST-other", "TEST - no data file"},
              []() -> NameMatch { throw std::bad_alloc(); });
    FAIL() << "the search returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.message.empty()) << end.message;
  }
  EXPECT_NE(backend.film.find("FATAL ERROR # 7 "), std::string::npos);
  EXPECT_NE(backend.film.find("ERROR LOCATION = TEST-other"), std::string::npos);
  EXPECT_EQ(speaker.tones(), sirenTones());
}

}  // namespace
}  // namespace wayfarlex::testing
