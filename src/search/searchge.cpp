#include "search/searchge.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "app/fatal_error_screen.h"
#include "listing/data_file.h"
#include "listing/geography_table.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/screen/box_drawing.h"
#include "platform/screen/text_format.h"
#include "platform/system/runtime_error.h"
#include "search/scan_progress.h"
#include "search/search_box.h"

namespace wayfarlex {
namespace {

// The criteria in the file's stored form, encoded once for the whole scan.
struct Criteria {
  bool allSubjects = false;
  std::array<std::string, 3> subjects;
  std::string stateCode;
  SearchBox box;
  GeographyKind geoTest = GeographyKind::kCountry;
};

Criteria encodeCriteria(const SharedState& state) {
  Criteria criteria;
  const std::array<const std::string*, 3> names = {&state.Subject1, &state.Subject2,
                                                   &state.Subject3};
  for (size_t k = 0; k < names.size(); ++k) {
    criteria.allSubjects = criteria.allSubjects || *names[k] == "all subjects";
    criteria.subjects[k] =
        encodePadded(*names[k], field::kSubjectCode1.width, state.ScrambleOffset);
  }
  criteria.stateCode =
      encodePadded(stateCodeFor(state.GeoChoice), field::kStateCode.width, state.ScrambleOffset);
  criteria.box = makeSearchBox(state.CenterLat, state.CenterLon, state.RangeCode);
  criteria.geoTest = state.GeoKind;
  return criteria;
}

bool subjectsMatch(ListingBytes listing, const Criteria& criteria) {
  if (criteria.allSubjects) return true;
  // The three subject fields lie side by side; a comparison of a fixed width compiles to a
  // couple of loads, which keeps the scan at the speed of reading the file.
  constexpr size_t kWidth = field::kSubjectCode1.width;
  static_assert(field::kSubjectCode2.offset == field::kSubjectCode1.offset + kWidth &&
                field::kSubjectCode3.offset == field::kSubjectCode2.offset + kWidth);
  const uint8_t* fields = listing.data() + field::kSubjectCode1.offset;
  for (const std::string& subject : criteria.subjects) {
    for (size_t k = 0; k < 3; ++k) {
      if (std::memcmp(fields + k * kWidth, subject.data(), kWidth) == 0) return true;
    }
  }
  return false;
}

bool geographyMatches(ListingBytes listing, const Criteria& criteria, SharedState& state) {
  switch (criteria.geoTest) {
    case GeographyKind::kCountry:
      return true;
    case GeographyKind::kState:
      return fieldEquals(listing, field::kStateCode, criteria.stateCode);
    case GeographyKind::kCity: {
      decodeFieldInto(state.FieldText, listing, field::kLatitudeText, state.ScrambleOffset);
      const float lat = readCoordinate(state.FieldText);
      decodeFieldInto(state.FieldText, listing, field::kLongitudeText, state.ScrambleOffset);
      const float lon = readCoordinate(state.FieldText);
      return criteria.box.contains(lat, lon);
    }
  }
  return false;
}

void drawProgressScreen(TextPrinter& out, const SharedState& state) {
  out.color(DosColour::kBlack, DosColour::kBlack);
  out.cls();
  const BoxStyle& box = kSingleBox;
  out.color(DosColour::kBrightWhite, DosColour::kBlue);
  out.locate(1, 1);
  out.print(boxLine(box.topLeft, repeatChar(78, box.top), box.topRight), false);
  for (int row = 2; row <= 22; ++row) {
    out.locate(row, 1);
    out.print(boxLine(box.side, repeatChar(78, ' '), box.side), false);
  }
  out.locate(23, 1);
  out.print(boxLine(box.bottomLeft, repeatChar(78, box.top), box.bottomRight), false);

  out.locate(10, 23);
  out.print("Geography: " + state.GeoChoice + "  " + state.RangeText, false);
  out.locate(12, 23);
  out.print("Subject 1: " + state.Subject1, false);
  out.locate(14, 23);
  out.print("Subject 2: " + state.Subject2, false);
  out.locate(16, 23);
  out.print("Subject 3: " + state.Subject3, false);

  out.color(DosColour::kBlack, DosColour::kBrightWhite);
  out.locate(4, 23);
  out.print(boxLine(box.topLeft, repeatChar(32, box.top), box.topRight), false);
  out.locate(5, 23);
  out.print(boxLine(box.side, "   Searching...  Please wait.   ", box.side), false);
  out.locate(6, 23);
  out.print(boxLine(box.side, "        <Esc> to abort.         ", box.side), false);
  out.locate(7, 23);
  out.print(boxLine(box.bottomLeft, repeatChar(32, box.top), box.bottomRight), false);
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

// The search's own copy of the fatal error screen: the forms are hidden already.
[[noreturn]] void searchFailed(App& app, int errorNumber) {
  playSiren(app.speaker);
  showFatalErrorScreen(app, FatalErrorScreen{errorNumber, kAdviceAllFiles, false});
}

enum class ScanStatus { kOk, kAbort };

bool escWaiting(App& app) {
  const std::optional<Key> key = app.runtime.inkey();
  return key && key->ch() == 27;
}

}  // namespace

void SEARCHGE(App& app) {
  SharedState& state = app.state;
  state.ErrorLocation = "SEARCHGE-other";
  TextPrinter& out = app.runtime.text();
  try {
    state.SearchType = SearchKind::kGeography;
    state.GeoChoice = std::string(trimBlanks(state.GeoChoice));
    state.GeoKind = classifyGeography(state.GeoChoice);
    if (state.GeoKind != GeographyKind::kCity) state.RangeText = std::string(17, ' ');
    drawProgressScreen(out, state);

    state.ScrambleOffset = kScrambleOffset;
    const Criteria criteria = encodeCriteria(state);

    state.BlockSize = kBlockSize;
    app.closeAllFiles();
    const RandomFile& file = openDataFile(app.files);
    ListingScanner scanner(file);
    state.BlockCount = scanner.listingCount();

    drawProgressLabels(out);
    app.captureCtrlS(true);
    ScanStatus status = ScanStatus::kOk;
    state.MatchCount = 0;
    state.FirstMatch = SharedState::kNoFirstMatch;
    state.LastMatch = 1;
    state.RecNum = 0;
    ScanFigures figures(out, 19, 45);

    while (state.RecNum < state.BlockCount) {
      ++state.RecNum;
      figures.show(state.RecNum, state.BlockCount, state.MatchCount);
      const ListingBytes listing = scanner.listing(state.RecNum);
      const bool selected =
          subjectsMatch(listing, criteria) && geographyMatches(listing, criteria, state);
      if (selected) {
        state.markListing(state.RecNum, SharedState::kSelected);
        ++state.MatchCount;
        if (state.RecNum < state.FirstMatch) state.FirstMatch = state.RecNum;
        if (state.RecNum > state.LastMatch) state.LastMatch = state.RecNum;
      } else {
        state.markListing(state.RecNum, SharedState::kNotSelected);
      }
      if (escWaiting(app)) {
        app.closeAllFiles();
        status = ScanStatus::kAbort;
        app.captureCtrlS(false);
        break;
      }
    }

    if (status == ScanStatus::kOk) {
      if (state.RecNum < 10) {
        state.ErrorLocation = "SEARCHGE - no data file";
        searchFailed(app, 0);
      }
      app.captureCtrlS(false);
    }

    app.closeAllFiles();
    out.color(DosColour::kWhite, DosColour::kBlack);
    out.cls();
    // The cleared screen stays up while the tones sound, not the last figures flushed.
    app.runtime.present(true);
    app.runtime.screenShow();
    if (status == ScanStatus::kAbort) {
      playFalling(app.speaker);
      app.show(FormId::kOptions);
    } else if (state.MatchCount > 0) {
      playRising(app.speaker);
      app.show(FormId::kHowview);
    } else {
      playFalling(app.speaker);
      app.show(FormId::kNomatch);
    }
  } catch (const RuntimeError& error) {
    searchFailed(app, error.number());
  }
}

}  // namespace wayfarlex
