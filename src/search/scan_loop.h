#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "app/app.h"
#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/screen/text_printer.h"
#include "query/scan_engine.h"
#include "search/scan_progress.h"

namespace wayfarlex {

// What sets one search's scan apart from the other's, beside its listing test and its progress
// screen: the location texts it leaves for the fatal error screen.
struct SearchSetup {
  std::string_view otherLocation;   // any run-time error of the search
  std::string_view noDataLocation;  // fewer than 10 listings read
};

// The frame and the "Searching..." notice that every progress screen has; each search prints
// its own criteria inside.
void drawProgressFrame(TextPrinter& out);

// The search's own copy of the fatal error screen: the forms are hidden already.
[[noreturn]] void failSearch(App& app, int errorNumber);

enum class ScanStatus { kOk, kAbort };

// One scan of the data file for either search, from opening the file to showing the next form:
// the figures, the key poll, Esc, the Ctrl+S trap, the no-data-file check, the tones and the
// three endings.
class ScanLoop {
 public:
  // Opens the data file, prints the figures' labels, traps Ctrl+S and resets the counters and
  // the marks; the progress screen goes to the terminal at once.
  ScanLoop(App& app, const SearchSetup& setup);

  ListingScanner& scanner() { return scanner_; }
  const RandomFile& file() const { return file_; }

  // Marks listings n = 1, 2, ... in order with the judge's verdicts, polling the keyboard as it
  // goes; it may stop at any n (Esc). A judge is a callable bool(n), or has
  // judge(n, last) giving the verdicts of a run of listings from n (a ScanEngine), and may have
  // unselectedThrough(n, last) and answersFromIndex() to pass the runs it knows hold nothing.
  template <class Judge>
  ScanStatus scan(Judge&& judge) {
    SharedState& state = app_.state;
    if (escHeard_) {
      abort();
      return ScanStatus::kAbort;
    }
    while (state.RecNum < state.BlockCount) {
      if (app_.runtime.keyPollDue()) {
        ++state.RecNum;
        // The count shown is the one before this listing is judged.
        figures_.show(state.RecNum, state.BlockCount, state.MatchCount);
        state.mark(state.RecNum, verdictOf(judge, state.RecNum));
      } else {
        markQuietly(judge);
      }
      const std::optional<Key> key = app_.runtime.inkey();
      if (key && key->ch() == 27) {
        abort();
        return ScanStatus::kAbort;
      }
    }
    return ScanStatus::kOk;
  }

  // Asked between the reads of an index's answer, before the scan: polls the keyboard as the
  // scan does (other keys are dropped); false once Esc is heard, and the scan then stops at once.
  bool keepReading();

  // Ends the search: the no-data-file check after a whole scan, the screen given back to the
  // forms, the tones, then Howview, Nomatch, or Options after Esc.
  void finish(ScanStatus status);

 private:
  template <class Judge>
  static bool verdictOf(Judge& judge, int32_t n) {
    if constexpr (requires { judge.judge(n, n); }) {
      return judge.judge(n, n)[0] != 0;
    } else {
      return judge(n);
    }
  }
  void abort();
  // While no key poll is due, marks the listings after RecNum, up to the run after which the
  // clock says a poll is due, kQuietRun of them or the last; RecNum is left at the last one
  // marked. The figures' cells are written for that listing only, before anything can flush
  // them (the poll that follows), and an error shows them as they stand at its own listing: the
  // screen and the keys come out as when every listing is shown and polled.
  // A judge that knows which listings hold nothing passes them a run at a time, and its quiet
  // run lasts until the clock says a poll is due: it costs what it selects.
  template <class Judge>
  void markQuietly(Judge& judge) {
    SharedState& state = app_.state;
    int32_t end = std::min(state.BlockCount, state.RecNum + kQuietRun);
    // The clock is read once a run; an index's answer hands out runs of a listing or two, each
    // taken in nanoseconds, so then it is read once every kAnswerRunsPerClock runs.
    uint32_t runsPerClock = 1;
    if constexpr (requires { judge.answersFromIndex(); }) {
      if (judge.answersFromIndex()) {
        end = state.BlockCount;
        runsPerClock = kAnswerRunsPerClock;
      }
    }
    uint32_t runs = 0;
    const auto pollDue = [&] {
      return ++runs % runsPerClock == 0 && app_.runtime.keyPollTimeDue();
    };
    int32_t n = state.RecNum + 1;
    int32_t countBefore = state.MatchCount;
    try {
      for (;;) {
        if constexpr (requires { judge.unselectedThrough(n, end); }) {
          const int32_t through = judge.unselectedThrough(n, end);
          if (through >= n) {
            countBefore = state.MatchCount;
            n = through;
            if (n == end || pollDue()) break;
            ++n;
            continue;
          }
        }
        if constexpr (requires { judge.judge(n, end); }) {
          // A run of verdicts at a time; the clock is read once a run.
          const std::span<const uint8_t> verdicts = judge.judge(n, end);
          countBefore = state.markRun(n, verdicts);
          n += static_cast<int32_t>(verdicts.size()) - 1;
        } else {
          countBefore = state.MatchCount;
          state.mark(n, judge(n));
        }
        if (n == end || pollDue()) break;
        ++n;
      }
    } catch (...) {
      state.RecNum = n;
      figures_.show(n, state.BlockCount, state.MatchCount);
      throw;
    }
    state.RecNum = n;
    figures_.show(n, state.BlockCount, countBefore);
  }
  // Short enough that a key or a flush waits no longer than a few hundred microseconds more.
  static constexpr int32_t kQuietRun = 4096;
  static constexpr uint32_t kAnswerRunsPerClock = 64;

  App& app_;
  SearchSetup setup_;
  const RandomFile& file_;
  ListingScanner scanner_;
  ScanFigures figures_;
  bool escHeard_ = false;
};

// The sidecar beside the data file when it matches it; one that is there but does not is noted
// for standard error, with the command that renews it.
std::optional<ListingIndex> openSidecar(App& app, const RandomFile& data, int32_t listingCount);

// Runs a whole search. Its location text is set first; `prepare()` then does the search's own
// steps (SearchType, its progress screen, its criteria in stored form) and returns its test
// (see ScanEngine). A sidecar that matches the data file is read when the test can use it.
// Every run-time error ends on the fatal error screen.
template <class Prepare>
void runSearch(App& app, const SearchSetup& setup, Prepare&& prepare) {
  app.state.ErrorLocation = setup.otherLocation;
  try {
    auto test = prepare();
    ScanLoop loop(app, setup);
    ListingScanner& scanner = loop.scanner();
    std::optional<ListingIndex> index;
    if (test.readsSidecar()) index = openSidecar(app, loop.file(), scanner.listingCount());
    ScanEngine engine(scanner, std::move(test), std::move(index),
                      [&loop] { return loop.keepReading(); });
    loop.finish(loop.scan(engine));
  } catch (const RuntimeError& error) {
    failSearch(app, error.number());
  } catch (const std::bad_alloc&) {
    failSearch(app, err::kOutOfMemory);
  }
}

}  // namespace wayfarlex
