#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/screen/text_printer.h"
#include "search/scan_progress.h"

namespace wayfarlex {

// What sets one search's scan apart from the other's, beside its listing test and its progress
// screen: the location texts it leaves for the fatal error screen, and the bytes of a listing
// its test reads first (fetched a few listings ahead, so the scan keeps up with the disk).
struct SearchSpec {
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
  ScanLoop(App& app, const SearchSpec& spec);

  ListingScanner& scanner() { return scanner_; }

  // Asks `judge(n)` whether listing n is selected, for n = 1, 2, ... in order, and marks it. A
  // judge may work out verdicts ahead of the loop, on other threads too, provided the listing
  // test it runs there writes nothing shared (the city test decodes into FieldText); the loop
  // may stop asking at any n (Esc).
  template <class Judge>
  ScanStatus scan(Judge&& judge) {
    SharedState& state = app_.state;
    while (state.RecNum < state.BlockCount) {
      ++state.RecNum;
      // The count shown is the one before this listing is judged.
      figures_.show(state.RecNum, state.BlockCount, state.MatchCount);
      mark(state, judge(state.RecNum));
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
  static void mark(SharedState& state, bool selected) {
    if (selected) {
      state.markListing(state.RecNum, SharedState::kSelected);
      // 9999 means no match yet, but a file may hold listing 9999 and more: the first match
      // replaces it whatever its number.
      if (state.MatchCount == 0 || state.RecNum < state.FirstMatch) state.FirstMatch = state.RecNum;
      ++state.MatchCount;
      if (state.RecNum > state.LastMatch) state.LastMatch = state.RecNum;
    } else {
      state.markListing(state.RecNum, SharedState::kNotSelected);
    }
  }
  void abort();

  App& app_;
  SearchSpec spec_;
  ListingScanner scanner_;
  ScanFigures figures_;
};

// Runs a whole search. Its location text is set first; `prepare()` then does the search's own
// steps (SearchType, its progress screen, its criteria in stored form) and returns its listing
// test, a callable bool(ListingBytes). Every run-time error ends on the fatal error screen.
template <class Prepare>
void runSearch(App& app, const SearchSpec& spec, Prepare&& prepare) {
  app.state.ErrorLocation = spec.otherLocation;
  try {
    const auto test = prepare();
    ScanLoop loop(app, spec);
    ListingScanner& scanner = loop.scanner();
    loop.finish(loop.scan([&](int32_t n) { return test(scanner.listing(n)); }));
  } catch (const RuntimeError& error) {
    failSearch(app, error.number());
  } catch (const std::bad_alloc&) {
    failSearch(app, err::kOutOfMemory);
  }
}

}  // namespace wayfarlex
