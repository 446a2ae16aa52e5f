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
#include "listing/listing_view.h"
#include "platform/screen/text_printer.h"
#include "search/ahead_judge.h"
#include "search/index_judge.h"
#include "search/scan_progress.h"

namespace wayfarlex {

// What sets one search's scan apart from the other's, beside its listing test and its progress
// screen: the location texts it leaves for the fatal error screen, and the bytes of a listing
// its test reads first (fetched a few listings ahead, so the scan keeps up with the disk).
struct SearchSetup {
  std::string_view otherLocation;   // any run-time error of the search
  std::string_view noDataLocation;  // fewer than 10 listings read
  int firstByteRead = 0;
  int lastByteRead = 0;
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
  // Opens the data file, prints the figures' labels, traps Ctrl+S and resets the counters; the
  // progress screen goes to the terminal at once.
  ScanLoop(App& app, const SearchSetup& setup);

  ListingScanner& scanner() { return scanner_; }
  const RandomFile& file() const { return file_; }

  // Asks `judge(n)` whether listing n is selected, for n = 1, 2, ... in order, and marks it. A
  // judge may work out verdicts ahead of the loop, on other threads too, provided the listing
  // test it runs there writes nothing shared; the loop may stop asking at any n (Esc).
  template <class Judge>
  ScanStatus scan(Judge&& judge) {
    SharedState& state = app_.state;
    while (state.RecNum < state.BlockCount) {
      if (app_.runtime.keyPollDue()) {
        ++state.RecNum;
        // The count shown is the one before this listing is judged.
        figures_.show(state.RecNum, state.BlockCount, state.MatchCount);
        mark(state, judge(state.RecNum));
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

  // Ends the search: the no-data-file check after a whole scan, the screen given back to the
  // forms, the tones, then Howview, Nomatch, or Options after Esc.
  void finish(ScanStatus status);

 private:
  static void mark(SharedState& state, bool selected) { mark(state, state.RecNum, selected); }
  static void mark(SharedState& state, int32_t n, bool selected) {
    if (selected) {
      state.markListing(n, SharedState::kSelected);
      // 9999 means no match yet, but a file may hold listing 9999 and more: the first match
      // replaces it whatever its number.
      if (state.MatchCount == 0 || n < state.FirstMatch) state.FirstMatch = n;
      ++state.MatchCount;
      if (n > state.LastMatch) state.LastMatch = n;
    } else {
      state.markListing(n, SharedState::kNotSelected);
    }
  }
  void abort();
  // Marks listings first .. first + verdicts.size() - 1 (a verdict is 0 or 1) as mark() does
  // one by one; returns the count before the last of them.
  static int32_t markRun(SharedState& state, int32_t first, std::span<const uint8_t> verdicts) {
    state.ensureMatchListCovers(first + static_cast<int32_t>(verdicts.size()) - 1);
    int16_t* marks = state.MatchList.data() + first;
    int32_t selected = 0;
    for (size_t i = 0; i < verdicts.size(); ++i) {
      marks[i] = static_cast<int16_t>(verdicts[i] * SharedState::kSelected);
      selected += verdicts[i];
    }
    if (selected > 0) {
      size_t low = 0;
      while (verdicts[low] == 0) ++low;
      size_t high = verdicts.size() - 1;
      while (verdicts[high] == 0) --high;
      // The first match of a scan replaces the 9999 that stands for none, whatever its number.
      const int32_t firstHere = first + static_cast<int32_t>(low);
      if (state.MatchCount == 0 || firstHere < state.FirstMatch) state.FirstMatch = firstHere;
      state.LastMatch = std::max(state.LastMatch, first + static_cast<int32_t>(high));
    }
    state.MatchCount += selected;
    return state.MatchCount - verdicts.back();
  }
  static constexpr int32_t kMarkRun = 256;
  // While no key poll is due, marks the listings after RecNum one by one, up to the one after
  // which the poll's flag is up, kQuietRun of them or the last; RecNum is left at the last one
  // marked. The figures' cells are written for that listing only, before anything can flush
  // them (the poll that follows), and an error shows them as they stand at its own listing: the
  // screen and the keys come out as when every listing is shown and polled.
  template <class Judge>
  void markQuietly(Judge& judge) {
    SharedState& state = app_.state;
    const int32_t end = std::min(state.BlockCount, state.RecNum + kQuietRun);
    int32_t n = state.RecNum + 1;
    int32_t countBefore = state.MatchCount;
    try {
      for (;; ++n) {
        if constexpr (requires { judge.ready(n, end); }) {
          // A judge that has a run of verdicts ready hands them over at once; the flag is looked
          // at once a run, a few hundred nanoseconds apart.
          const std::span<const uint8_t> verdicts = judge.ready(n, std::min(end, n + kMarkRun - 1));
          if (!verdicts.empty()) {
            countBefore = markRun(state, n, verdicts);
            n += static_cast<int32_t>(verdicts.size()) - 1;
            if (n == end || app_.runtime.keyPollTimeDue()) break;
            continue;
          }
        }
        countBefore = state.MatchCount;
        mark(state, n, judge(n));
        if (n == end || app_.runtime.keyPollTimeDue()) break;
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

  App& app_;
  SearchSetup setup_;
  const RandomFile& file_;
  ListingScanner scanner_;
  ScanFigures figures_;
};

// Runs a whole search. Its location text is set first; `prepare()` then does the search's own
// steps (SearchType, its progress screen, its criteria in stored form) and returns its listing
// test, a callable bool(ListingBytes) that may keep scratch space but shares nothing it writes.
// `entryTestFor()`, called after it, may give a test of the column sidecar's entries that decides
// as the listing test does (and raises the same errors); with it, a sidecar that matches the data
// file is read instead of the listings. Otherwise, on a machine with cores to spare, copies of
// the listing test judge the listings ahead of the scan on worker threads; the scan takes their
// verdicts in order, and the workers are stopped and gone before the search goes on by any way
// (the end, Esc, an error). Every run-time error ends on the fatal error screen.
struct NoEntryTest {
  uint8_t operator()(const IndexEntry&) const { return 0; }
  [[noreturn]] void raise() const { throw RuntimeError(err::kIllegalFunctionCall); }
};
template <class Prepare, class EntryTestFor>
void runSearch(App& app, const SearchSetup& setup, Prepare&& prepare, EntryTestFor&& entryTestFor) {
  app.state.ErrorLocation = setup.otherLocation;
  try {
    auto test = prepare();
    auto entryTest = entryTestFor();
    ScanLoop loop(app, setup);
    ListingScanner& scanner = loop.scanner();
    const int32_t count = scanner.listingCount();
    const ScanStatus status = [&] {
      const int threads = app.aheadThreads >= 0 ? app.aheadThreads : aheadThreadsFor(count);
      if (entryTest) {
        if (const std::optional<ListingIndex> index =
                ListingIndex::open(app.files.directory(), loop.file(), count)) {
          if (threads > 0) {
            IndexAheadJudge judge(*index, *entryTest, test, scanner, threads);
            return loop.scan(judge);
          }
          IndexJudge judge(*index, *entryTest, test, scanner);
          return loop.scan(judge);
        }
      }
      if (threads > 0) {
        const ListingView view(loop.file(), count);
        if (view.mapped()) {
          AheadJudge judge(
              view, test, threads,
              app.aheadChunkListings > 0 ? app.aheadChunkListings : kAheadChunkListings);
          return loop.scan(judge);
        }
      }
      return loop.scan([&](int32_t n) { return test(scanner.listing(n)); });
    }();
    loop.finish(status);
  } catch (const RuntimeError& error) {
    failSearch(app, error.number());
  } catch (const std::bad_alloc&) {
    failSearch(app, err::kOutOfMemory);
  }
}

template <class Prepare>
void runSearch(App& app, const SearchSetup& setup, Prepare&& prepare) {
  runSearch(app, setup, std::forward<Prepare>(prepare),
            [] { return std::optional<NoEntryTest>(); });
}

}  // namespace wayfarlex
