#include "search/scan_loop.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/fatal_error_screen.h"
#include "app/work_screen.h"
#include "listing/data_file.h"
#include "platform/screen/dos_colour.h"

namespace wayfarlex {
namespace {

// The first steps of a scan, before the scanner can exist.
const RandomFile& openForScan(App& app) {
  app.state.BlockSize = kBlockSize;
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

// A path as the shell takes it back: quoted unless it is plainly safe.
std::string shellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/._-+,=:@", c);
  });
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<ListingIndex> openSidecar(App& app, const RandomFile& data, int32_t listingCount) {
  SidecarStatus status = SidecarStatus::kAbsent;
  std::optional<ListingIndex> index = ListingIndex::open(data, listingCount, &status);
  const char* why = nullptr;
  switch (status) {
    case SidecarStatus::kAbsent:
    case SidecarStatus::kMatches:
      break;
    case SidecarStatus::kStale:
      why = "was made for another version of";
      break;
    case SidecarStatus::kOtherVersion:
      why = "is of another format version than this program reads, beside";
      break;
    case SidecarStatus::kDamaged:
      why = "is damaged, beside";
      break;
  }
  if (why != nullptr) {
    // In full: the command must work from wherever the user is when reading it.
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(data.path(), error).lexically_normal();
    if (error) file = data.path();
    app.noteOnce(sidecarPathFor(file).string() + " " + why + " " + file.string() +
                 " and was not used; renew it with: roamr-data index " + shellWord(file.string()));
  }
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

void ScanLoop::abort() {
  app_.closeAllFiles();
  app_.captureCtrlS(false);
}

void ScanLoop::finish(ScanStatus status) {
  SharedState& state = app_.state;
  if (status == ScanStatus::kOk) {
    if (state.RecNum < 10) {
      state.ErrorLocation = setup_.noDataLocation;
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
