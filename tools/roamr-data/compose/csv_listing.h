#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/listing_fields.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/osm_geometry.h"

namespace wayfarlex::data {

// A fault in one column of a CSV row.
struct FieldProblem {
  std::string column;
  std::string reason;
  // The fault is the whole file's (text in another character set): every row would repeat it.
  bool wholeFile = false;
};

// The CSV header, in record order: subject1, subject2, subject3, name, street, city, state,
// zip, area_code, phone, desc1 ... desc12, latitude, longitude.
std::vector<std::string> csvHeader();

// The listing field (its slot) a column or property name stands for, by the rules of
// CsvColumns below; nullopt for a name that is none of the listing's.
std::optional<size_t> listingFieldNamed(std::string_view name);

// The columns a CSV must have; the others may be left out and are then empty.
bool isRequiredColumn(size_t fieldSlot);

// Where each listing field sits in a CSV, found by the names in its header, in any order and
// any case, blanks, hyphens and underscores aside ("Area Code" stands for area_code), or by the
// other names spreadsheets give them: subject or category (subject1), place name, address or
// street address (street), town, state code or state name, zip code, postcode or postal code,
// telephone, tel, phone number or telephone number, description or desc (desc1), lat or y
// (latitude), lon, lng, long or x (longitude).
class CsvColumns {
 public:
  // Refused, with the problems (each a line for the user), when a required column is missing,
  // a column is given twice, or the first line names no column at all (a file without a
  // header). Columns that are none of ours go into `ignored`, as written.
  static std::optional<CsvColumns> fromHeader(std::span<const std::string> header,
                                              std::vector<FieldProblem>& problems,
                                              std::vector<std::string>& ignored);

  size_t columnCount() const { return columnCount_; }
  // The CSV column of a field, or nullopt when the CSV lacks it.
  std::optional<size_t> columnOf(size_t fieldSlot) const;
  // The header name of CSV column `column`.
  const std::string& nameOf(size_t column) const { return names_[column]; }

 private:
  std::array<size_t, kFieldCount> columns_{};
  std::vector<std::string> names_;
  size_t columnCount_ = 0;
};

// The listing held by one CSV row (text in `decoder`'s character set, signed degrees), made by
// the composer (composeListing, which counts what it changed in `summary`), and its place.
// Empty when the row is fit to store.
std::vector<FieldProblem> listingFromCsvRow(std::span<const std::string> row,
                                            const CsvColumns& columns, TextDecoder& decoder,
                                            ImportSummary& summary, ListingFields& listing,
                                            GeoPoint& point);

}  // namespace wayfarlex::data
