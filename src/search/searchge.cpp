#include "search/searchge.h"

#include <array>
#include <cstring>
#include <string>

#include "listing/geography_table.h"
#include "listing/listing_record.h"
#include "platform/screen/text_format.h"
#include "search/scan_loop.h"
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
  drawProgressFrame(out);
  out.locate(10, 23);
  out.print("Geography: " + state.GeoChoice + "  " + state.RangeText, false);
  out.locate(12, 23);
  out.print("Subject 1: " + state.Subject1, false);
  out.locate(14, 23);
  out.print("Subject 2: " + state.Subject2, false);
  out.locate(16, 23);
  out.print("Subject 3: " + state.Subject3, false);
}

// The test reads the three subject fields first.
constexpr SearchSpec kGeographySpec{"SEARCHGE-other", "SEARCHGE - no data file",
                                    field::kSubjectCode1.offset,
                                    field::kSubjectCode3.offset + field::kSubjectCode3.width - 1};

}  // namespace

void SEARCHGE(App& app) {
  runSearch(app, kGeographySpec, [&app] {
    SharedState& state = app.state;
    state.SearchType = SearchKind::kGeography;
    state.GeoChoice = std::string(trimBlanks(state.GeoChoice));
    state.GeoKind = classifyGeography(state.GeoChoice);
    if (state.GeoKind != GeographyKind::kCity) state.RangeText = std::string(17, ' ');
    drawProgressScreen(app.runtime.text(), state);

    state.ScrambleOffset = kScrambleOffset;
    return [criteria = encodeCriteria(state), &state](ListingBytes listing) {
      return subjectsMatch(listing, criteria) && geographyMatches(listing, criteria, state);
    };
  });
}

}  // namespace wayfarlex
