#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/map_cells.h"
#include "platform/system/runtime_error.h"
#include "query/criteria.h"
#include "query/indexed_answer.h"
#include "query/search_box.h"

namespace wayfarlex {

// The geography search's test of a listing: one of the subjects (or "all subjects"), then the
// whole country, the state's code, or strictly inside the box round the city. The criteria are
// put into stored form once, so the subject and state tests compare raw bytes; only the city
// test decodes the two coordinate fields, and a coordinate that cannot be decoded is error 5.
class GeographyMatch {
 public:
  static constexpr bool kReadsEntries = true;
  static constexpr bool kReadsNames = false;

  GeographyMatch(const Criteria& criteria, int scrambleOffset = kScrambleOffset);

  // Keeps scratch space for the coordinate texts: each copy of the test has its own.
  bool operator()(ListingBytes listing);

  // The same test on a block of sidecar entries, when the criteria can be put in their codes
  // (subjects the vocabulary knows, a state of the table): each verdict 1 selected, 0 not, 2
  // when reading the listing would raise the test's error, which raise() then raises; true when
  // any is 2. It runs for every listing, so the loop decides without a branch that depends on
  // the listing, one loop for each kind of geography.
  bool readsSidecar() const { return entries_.has_value(); }
  bool judgeEntries(std::span<const IndexEntry> entries, const uint8_t* /*names*/,
                    uint8_t* verdicts) const;
  [[noreturn]] void raise() const { throw RuntimeError(err::kIllegalFunctionCall); }

  // A city's or a circle's whole answer from the sidecar's map cells: the cells the box touches
  // and the odd listings, each judged as the scan judges it, a listing within a quantum of the
  // box's edge from its exact entry. Nothing (the columns are scanned) for a state or the whole
  // country, without the section, when a block it needs is damaged, or when the cells hold so
  // much of the file that reading the column costs less. `goOn`, when given, is asked between
  // reads: false stops the work, with nothing.
  std::optional<IndexedAnswer> answerFromIndex(const ListingIndex& index,
                                               const std::function<bool()>& goOn = {}) const;
  std::optional<IndexedAnswer> answerFromCells(const MapCells& cells, const ListingIndex& index,
                                               const std::function<bool()>& goOn = {}) const;

 private:
  struct EntryCodes {
    // wanted[code]: a field with that code passes the subject test (every one with "all
    // subjects"; never code 0, which stands for texts no criterion equals).
    std::array<uint8_t, 256> wanted{};
    uint8_t state = 0;
  };
  bool subjectsMatch(ListingBytes listing) const;
  bool geographyMatches(ListingBytes listing);
  static std::optional<EntryCodes> entryCodesFor(const Criteria& criteria);

  bool allSubjects_ = false;
  std::array<std::string, 3> subjects_;
  std::string stateCode_;
  SearchBox box_;
  GeographyKind geoTest_ = GeographyKind::kCountry;
  int scrambleOffset_;
  std::string scratch_;
  std::optional<EntryCodes> entries_;
};

// The geography criteria as the search takes them from the forms: the entry without its blanks,
// its kind, and no range text unless it is a city.
Criteria prepareGeographyCriteria(const Criteria& criteria);

}  // namespace wayfarlex
