#include "search/scan_loop.h"

#include <string>

#include "app/fatal_error_screen.h"
#include "app/work_screen.h"
#include "listing/data_file.h"
#include "platform/screen/dos_colour.h"
#include "query/sidecar_note.h"

namespace wayfarlex {
namespace {

// The first steps of a scan, before the scanner can exist.
const RandomFile& openForScan(App& app) {
  app.closeAllFiles();
  return openDataFile(app.files);
}

void drawProgressLabels(TextPrinter& out) {
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(19, 28);
  out.print("Percent searched: ", false);
  out.locate(19, 49);
  out.print("%", false);
  out.locate(20, 28);
  out.print(" Points selected:", false);
}

}  // namespace

std::optional<ListingIndex> openSidecar(App& app, const RandomFile& data, int32_t listingCount) {
  SidecarStatus status = SidecarStatus::kAbsent;
  std::optional<ListingIndex> index = ListingIndex::open(data, listingCount, &status);
  const std::string note = sidecarNote(status, data.path());
  if (!note.empty()) app.noteOnce(note);
  return index;
}

void drawProgressFrame(TextPrinter& out) {
  // The criteria lines and the figures follow in bright white on blue.
  drawWorkScreen(out, "   Searching...  Please wait.   ");
}

void failSearch(App& app, int errorNumber) {
  playSiren(app.speaker);
  showFatalErrorScreen(app, FatalErrorScreen{errorNumber, kAdviceAllFiles, false});
}

ScanLoop::ScanLoop(App& app, const SearchSetup& setup)
    : app_(app),
      setup_(setup),
      file_(openForScan(app)),
      scanner_(file_),
      figures_(app.runtime.text(), 19, 45) {
  SharedState& state = app_.state;
  state.BlockCount = scanner_.listingCount();
  drawProgressLabels(app_.runtime.text());
  app_.captureCtrlS(true);
  state.startScan(state.BlockCount);
  state.RecNum = 0;
  // However slow the file, the user sees at once that a search runs and how to stop it.
  app_.runtime.present(true);
}

bool ScanLoop::keepReading() {
  if (!escHeard_) {
    // The figures as they stand before the answer is marked, so that an answer slow to read
    // shows its progress screen filled in, as a scan's first poll does.
    if (app_.runtime.keyPollDue()) {
      const SharedState& state = app_.state;
      figures_.show(state.RecNum, state.BlockCount, state.MatchCount);
    }
    const std::optional<Key> key = app_.runtime.inkey();
    escHeard_ = key && key->ch() == 27;
  }
  return !escHeard_;
}

void ScanLoop::abort() {
  app_.closeAllFiles();
  app_.captureCtrlS(false);
}

void ScanLoop::finish(ScanStatus status) {
  SharedState& state = app_.state;
  if (status == ScanStatus::kOk) {
    if (state.RecNum < kFewestListings) {
      state.ErrorLocation = setup_.noDataLocation;
      app_.noteOnce(noDataFileNote(app_.files, file_, state.RecNum));
      failSearch(app_, 0);
    }
    app_.captureCtrlS(false);
  }

  app_.closeAllFiles();
  TextPrinter& out = app_.runtime.text();
  out.color(DosColour::kWhite, DosColour::kBlack);
  out.cls();
  // The cleared screen stays up while the tones sound, not the last figures flushed.
  app_.runtime.present(true);
  app_.runtime.screenShow();
  if (status == ScanStatus::kAbort) {
    playFalling(app_.speaker);
    app_.show(FormId::kOptions);
  } else if (state.MatchCount > 0) {
    playRising(app_.speaker);
    app_.show(FormId::kHowview);
  } else {
    playFalling(app_.speaker);
    app_.show(FormId::kNomatch);
  }
}

}  // namespace wayfarlex
