/*
 * Decides which listings a geography search selects, by three routes meant to agree: comparing a
 * listing's stored bytes, judging blocks of sidecar entries, and looking up map cells. The
 * constructor turns the criteria into a box, texts in stored form and, where it can, one-byte
 * codes. The two sidecar routes need those codes, so judgeEntries may run only when readsSidecar()
 * is true. The map-cell route returns nullopt whenever it cannot give the complete answer, which
 * leaves the caller to scan.
 */
#include "query/geography_match.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/blank_trim.h"
#include "query/criteria_rules.h"

namespace wayfarlex {
namespace {

// Pointers into the criteria, not copies, so the array must not outlive them.
std::array<const std::string*, 3> subjectsOf(const Criteria& criteria) {
  return {&criteria.Subject1, &criteria.Subject2, &criteria.Subject3};
}

}  // namespace

GeographyMatch::GeographyMatch(const Criteria& criteria, int scrambleOffset)
    : box_(criteria.NearBox
               ? *criteria.NearBox
               : makeSearchBox(criteria.CenterLat, criteria.CenterLon, criteria.RangeCode)),
      geoTest_(criteria.GeoKind),
      scrambleOffset_(scrambleOffset),
      entries_(entryCodesFor(criteria)) {
  const std::array<const std::string*, 3> names = subjectsOf(criteria);
  for (size_t k = 0; k < names.size(); ++k) {
    allSubjects_ = allSubjects_ || *names[k] == kAllSubjects;
    // subjectsMatch reads a whole field width from each of these strings, so none may come out
    // shorter than the field.
    subjects_[k] = encodePadded(*names[k], field::kSubjectCode1.width, scrambleOffset);
  }
  stateCode_ =
      encodePadded(stateCodeFor(criteria.GeoChoice), field::kStateCode.width, scrambleOffset);
  // The sidecar's codes stand for the texts in the file's own offset only.
  if (scrambleOffset != kScrambleOffset) entries_.reset();
}

// The subject test must come first: a listing that fails it never has its coordinates decoded, so
// a bad coordinate there raises nothing. judgeEntries and answerFromCells keep the same order.
bool GeographyMatch::operator()(ListingBytes listing) {
  return subjectsMatch(listing) && geographyMatches(listing);
}

bool GeographyMatch::subjectsMatch(ListingBytes listing) const {
  if (allSubjects_) return true;
  // The three subject fields lie side by side; a comparison of a fixed width compiles to a
  // couple of loads, which keeps the scan at the speed of reading the file.
  constexpr size_t kWidth = field::kSubjectCode1.width;
  static_assert(field::kSubjectCode2.offset == field::kSubjectCode1.offset + kWidth &&
                field::kSubjectCode3.offset == field::kSubjectCode2.offset + kWidth);
  const uint8_t* fields = listing.data() + field::kSubjectCode1.offset;
  // Any wanted subject may stand in any of the three fields, so up to nine comparisons are made.
  for (const std::string& subject : subjects_) {
    for (size_t k = 0; k < 3; ++k) {
      if (std::memcmp(fields + k * kWidth, subject.data(), kWidth) == 0) return true;
    }
  }
  return false;
}

bool GeographyMatch::geographyMatches(ListingBytes listing) {
  switch (geoTest_) {
    case GeographyKind::kCountry:
      return true;
    case GeographyKind::kState:
      return fieldEquals(listing, field::kStateCode, stateCode_);
    case GeographyKind::kCity: {
      // Both coordinates share scratch_, so the latitude must be turned into a number before the
      // longitude text overwrites it.
      decodeFieldInto(scratch_, listing, field::kLatitudeText, scrambleOffset_);
      const float lat = readCoordinate(scratch_);
      decodeFieldInto(scratch_, listing, field::kLongitudeText, scrambleOffset_);
      const float lon = readCoordinate(scratch_);
      return box_.contains(lat, lon);
    }
  }
  return false;
}

// Dereferences entries_ without a check, and writes one verdict per entry, so `verdicts` needs
// room for entries.size() bytes.
bool GeographyMatch::judgeEntries(std::span<const IndexEntry> entries, const uint8_t* /*names*/,
                                  uint8_t* verdicts) const {
  const EntryCodes& codes = *entries_;
  // wanted holds only 0 or 1, so the OR of three lookups is itself 0 or 1 and can serve as a bit
  // in the masks below.
  const auto subjectsOf = [&codes](const IndexEntry& entry) {
    return static_cast<unsigned>(codes.wanted[entry.subjects[0]] | codes.wanted[entry.subjects[1]] |
                                 codes.wanted[entry.subjects[2]]);
  };
  const size_t count = entries.size();
  switch (geoTest_) {
    case GeographyKind::kCountry:
      for (size_t i = 0; i < count; ++i) verdicts[i] = static_cast<uint8_t>(subjectsOf(entries[i]));
      return false;
    case GeographyKind::kState:
      for (size_t i = 0; i < count; ++i) {
        const IndexEntry& entry = entries[i];
        verdicts[i] = static_cast<uint8_t>(subjectsOf(entry) &
                                           static_cast<unsigned>(entry.state == codes.state));
      }
      return false;
    case GeographyKind::kCity: {
      // Verdicts are written through a uint8_t pointer, which may alias any object; a local copy
      // of the box lets its bounds stay in registers through the loop.
      const SearchBox box = box_;
      unsigned anyFails = 0;
      for (size_t i = 0; i < count; ++i) {
        const IndexEntry& entry = entries[i];
        const unsigned subjects = subjectsOf(entry);
        // Decoding the coordinates fails exactly where reading the listing would, and only for
        // a listing that passed the subject test.
        const unsigned fails = subjects & (entry.flags & kCoordinatesFail);
        const unsigned inside = static_cast<unsigned>(box.latMin < entry.latitude) &
                                static_cast<unsigned>(entry.latitude < box.latMax) &
                                static_cast<unsigned>(box.lonMin < entry.longitude) &
                                static_cast<unsigned>(entry.longitude < box.lonMax);
        // Bit 0 is the selection and bit 1 the error. Subjects 1, inside 1 and no failure give 1;
        // subjects 1, inside 0 and a failure give 2; subjects 0 gives 0 whatever the coordinates
        // are.
        verdicts[i] = static_cast<uint8_t>((subjects & inside) | (fails << 1));
        anyFails |= fails;
      }
      return anyFails != 0;
    }
  }
  return false;
}

std::optional<IndexedAnswer> GeographyMatch::answerFromIndex(
    const ListingIndex& index, const std::function<bool()>& goOn) const {
  if (geoTest_ != GeographyKind::kCity || !entries_) return std::nullopt;
  const std::optional<SidecarSectionSpan> span = index.section(SidecarSectionKind::kMapCells);
  if (!span) return std::nullopt;
  const std::optional<MapCells> cells = MapCells::open(index.file(), *span, index.listingCount());
  if (!cells) return std::nullopt;
  return answerFromCells(*cells, index, goOn);
}

std::optional<IndexedAnswer> GeographyMatch::answerFromCells(
    const MapCells& cells, const ListingIndex& index, const std::function<bool()>& goOn) const {
  // This method can be called directly, so it repeats the kind and code checks. The listing counts
  // must agree because numbers from the cells are used to find entries in the index.
  if (geoTest_ != GeographyKind::kCity || !entries_ ||
      cells.listingCount() != index.listingCount()) {
    return std::nullopt;
  }
  const EntryCodes& codes = *entries_;
  const auto subjectsPass = [&codes](const std::array<uint8_t, 3>& subjects) {
    return (codes.wanted[subjects[0]] | codes.wanted[subjects[1]] | codes.wanted[subjects[2]]) != 0;
  };
  const SearchBox box = box_;
  const std::optional<MapCells::Blocks> blocks =
      cells.blocksIn(box.latMin, box.latMax, box.lonMin, box.lonMax, goOn);
  if (!blocks) return std::nullopt;
  // A box over much of the file selects much of it: one pass over the column is cheaper than
  // the cells' reads and the list of what they select.
  if (blocks->listings + cells.oddCount() >
      int64_t{index.listingCount()} / 4 + kIndexBlockEntries) {
    return std::nullopt;
  }
  IndexedAnswer answer;
  // The odd listings first: the first one whose subjects pass and whose coordinates cannot be
  // read is where the scan stops.
  const bool oddRead = cells.visitOdd(
      [&](std::span<const MapCells::OddListing> listings) {
        for (const MapCells::OddListing& listing : listings) {
          if (!subjectsPass(listing.subjects)) continue;
          if ((listing.flags & kCoordinatesFail) != 0) {
            answer.failAt = listing.number;
            return false;
          }
          if (box.contains(listing.latitude, listing.longitude)) {
            answer.selected.push_back(listing.number);
          }
        }
        return true;
      },
      goOn);
  if (!oddRead) return std::nullopt;
  // Listings are numbered from 1, so without a failure the end is one past the last: 500 listings
  // give 501.
  const int32_t end = answer.failAt.value_or(index.listingCount() + 1);
  const double latMin = box.latMin;
  const double latMax = box.latMax;
  const double lonMin = box.lonMin;
  const double lonMax = box.lonMax;
  // The exact entries of listings near an edge, a checked block at a time.
  std::vector<IndexEntry> exact;
  int32_t exactBlock = -1;
  bool unread = false;  // an exact entry's block damaged, or the reading stopped
  const bool cellsRead = cells.visit(
      *blocks,
      [&](std::span<const MapCells::Listing> listings) {
        for (const MapCells::Listing& listing : listings) {
          if (listing.number >= end || unread || !subjectsPass(listing.subjects)) continue;
          // Within [low, high): wholly inside the box's open edges, wholly outside, or near one.
          const bool inside = latMin < listing.latLow && listing.latHigh <= latMax &&
                              lonMin < listing.lonLow && listing.lonHigh <= lonMax;
          const bool outside = listing.latHigh <= latMin || listing.latLow >= latMax ||
                               listing.lonHigh <= lonMin || listing.lonLow >= lonMax;
          if (inside) {
            answer.selected.push_back(listing.number);
          } else if (!outside) {
            // Blocks count from 0, listings from 1. If a block held 100 entries, listing 250 of
            // 260 would be in block 2, which starts at listing 201 and holds 60, at slot 49.
            const int32_t block = (listing.number - 1) / kIndexBlockEntries;
            // The last block read is kept, so successive listings from the same block cost one
            // read. After a failed read the buffer is not used, because `unread` makes the
            // remaining listings skip.
            if (block != exactBlock) {
              const int32_t first = block * kIndexBlockEntries + 1;
              exact.resize(static_cast<size_t>(
                  std::min<int32_t>(kIndexBlockEntries, index.listingCount() - first + 1)));
              exactBlock = block;
              if ((goOn && !goOn()) || !index.readBlock(block, exact)) {
                unread = true;
                continue;
              }
            }
            const IndexEntry& entry =
                exact[static_cast<size_t>(listing.number - 1 - block * kIndexBlockEntries)];
            if (box.contains(entry.latitude, entry.longitude)) {
              answer.selected.push_back(listing.number);
            }
          }
        }
      },
      goOn);
  // A partial selection would look like a complete answer, so it is dropped whole.
  if (!cellsRead || unread) return std::nullopt;
  // The odd listings were added before those from the cells, so the numbers must be sorted to be
  // ascending.
  std::sort(answer.selected.begin(), answer.selected.end());
  return answer;
}

std::optional<GeographyMatch::EntryCodes> GeographyMatch::entryCodesFor(const Criteria& criteria) {
  EntryCodes codes;
  bool allSubjects = false;
  for (const std::string* name : subjectsOf(criteria)) {
    allSubjects = allSubjects || *name == kAllSubjects;
    const uint8_t code = subjectCode(*name);
    // One subject without a code rules out the sidecar, even when another list says "all
    // subjects".
    if (code == 0) return std::nullopt;
    codes.wanted[code] = 1;
  }
  // Filling after the loop also sets code 0, so listings whose subject has no code of its own pass
  // too.
  if (allSubjects) codes.wanted.fill(1);
  if (criteria.GeoKind == GeographyKind::kState) {
    codes.state = stateCode(stateCodeFor(criteria.GeoChoice));
    if (codes.state == 0) return std::nullopt;
  }
  return codes;
}

Criteria prepareGeographyCriteria(const Criteria& criteria) {
  Criteria prepared = criteria;
  prepared.SearchType = SearchKind::kGeography;
  prepared.GeoChoice = std::string(trimBlanks(criteria.GeoChoice));
  // A box round any point counts as a city whatever the entry says, because the box is consulted
  // only for that kind.
  prepared.GeoKind =
      prepared.NearBox ? GeographyKind::kCity : classifyGeography(prepared.GeoChoice);
  // Seventeen blanks are as long as the longest range text, "100 miles  161 km".
  if (prepared.GeoKind != GeographyKind::kCity) prepared.RangeText = std::string(17, ' ');
  return prepared;
}

}  // namespace wayfarlex
