#include "search/searchge.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "listing/geography_table.h"
#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "platform/screen/text_format.h"
#include "platform/system/runtime_error.h"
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

// `scratch` takes the decoded coordinate texts: each thread judging listings has its own.
bool geographyMatches(ListingBytes listing, const Criteria& criteria, int scrambleOffset,
                      std::string& scratch) {
  switch (criteria.geoTest) {
    case GeographyKind::kCountry:
      return true;
    case GeographyKind::kState:
      return fieldEquals(listing, field::kStateCode, criteria.stateCode);
    case GeographyKind::kCity: {
      decodeFieldInto(scratch, listing, field::kLatitudeText, scrambleOffset);
      const float lat = readCoordinate(scratch);
      decodeFieldInto(scratch, listing, field::kLongitudeText, scrambleOffset);
      const float lon = readCoordinate(scratch);
      return criteria.box.contains(lat, lon);
    }
  }
  return false;
}

// The same test on the column sidecar's entries, when the criteria can be put in its codes: a
// subject criterion is one of the names a field's code stands for, a state is one of the table's.
// It runs for every listing, so it decides without a branch that depends on the listing.
struct EntryCriteria {
  // wanted[code]: a field with that code passes the subject test (every one with "all subjects";
  // never code 0, which stands for texts no criterion equals).
  std::array<uint8_t, 256> wanted{};
  uint8_t state = 0;
  SearchBox box;
  GeographyKind geoTest = GeographyKind::kCountry;

  // kSelected, kNotSelected, or kFails: reading the listing would raise error 5 here.
  uint8_t operator()(const IndexEntry& entry) const {
    const unsigned subjects =
        wanted[entry.subjects[0]] | wanted[entry.subjects[1]] | wanted[entry.subjects[2]];
    switch (geoTest) {
      case GeographyKind::kCountry:
        return static_cast<uint8_t>(subjects);
      case GeographyKind::kState:
        return static_cast<uint8_t>(subjects & static_cast<unsigned>(entry.state == state));
      case GeographyKind::kCity: {
        // Decoding the coordinates fails exactly where reading the listing would, and only for
        // a listing that passed the subject test.
        const unsigned fails = subjects & (entry.flags & kCoordinatesFail);
        const unsigned inside = static_cast<unsigned>(box.latMin < entry.latitude) &
                                static_cast<unsigned>(entry.latitude < box.latMax) &
                                static_cast<unsigned>(box.lonMin < entry.longitude) &
                                static_cast<unsigned>(entry.longitude < box.lonMax);
        return static_cast<uint8_t>((subjects & inside) | (fails << 1));
      }
    }
    return 0;
  }
  [[noreturn]] void raise() const { throw RuntimeError(err::kIllegalFunctionCall); }
};

std::optional<EntryCriteria> entryCriteriaFor(const SharedState& state) {
  EntryCriteria criteria;
  const std::array<const std::string*, 3> names = {&state.Subject1, &state.Subject2,
                                                   &state.Subject3};
  bool allSubjects = false;
  for (const std::string* name : names) {
    allSubjects = allSubjects || *name == "all subjects";
    const uint8_t code = subjectCode(*name);
    if (code == 0) return std::nullopt;
    criteria.wanted[code] = 1;
  }
  if (allSubjects) criteria.wanted.fill(1);
  criteria.geoTest = state.GeoKind;
  if (criteria.geoTest == GeographyKind::kState) {
    criteria.state = stateCode(stateCodeFor(state.GeoChoice));
    if (criteria.state == 0) return std::nullopt;
  }
  criteria.box = makeSearchBox(state.CenterLat, state.CenterLon, state.RangeCode);
  return criteria;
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
constexpr SearchSetup kGeographySetup{"SEARCHGE-other", "SEARCHGE - no data file",
                                      field::kSubjectCode1.offset,
                                      field::kSubjectCode3.offset + field::kSubjectCode3.width - 1};

}  // namespace

void SEARCHGE(App& app) {
  runSearch(
      app, kGeographySetup,
      [&app] {
        SharedState& state = app.state;
        state.SearchType = SearchKind::kGeography;
        state.GeoChoice = std::string(trimBlanks(state.GeoChoice));
        state.GeoKind = classifyGeography(state.GeoChoice);
        if (state.GeoKind != GeographyKind::kCity) state.RangeText = std::string(17, ' ');
        drawProgressScreen(app.runtime.text(), state);

        state.ScrambleOffset = kScrambleOffset;
        return [criteria = encodeCriteria(state), offset = state.ScrambleOffset,
                scratch = std::string()](ListingBytes listing) mutable {
          return subjectsMatch(listing, criteria) &&
                 geographyMatches(listing, criteria, offset, scratch);
        };
      },
      [&app] { return entryCriteriaFor(app.state); });
}

}  // namespace wayfarlex
