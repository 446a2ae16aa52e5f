#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "roamr-data/listing_fields.h"

namespace wayfarlex::data {

// A fault in one column of a CSV row.
struct FieldProblem {
  std::string column;
  std::string reason;
};

// The CSV header, in record order: subject1, subject2, subject3, name, street, city, state,
// zip, area_code, phone, desc1 ... desc12, latitude, longitude.
std::vector<std::string> csvHeader();

// Where each listing field sits in a CSV, found by the names in its header, in any order.
class CsvColumns {
 public:
  // Refused, with the problems, when a column is missing, repeated or not one of ours.
  static std::optional<CsvColumns> fromHeader(std::span<const std::string> header,
                                              std::vector<FieldProblem>& problems);

  size_t columnCount() const { return columnCount_; }
  size_t columnOf(size_t fieldSlot) const { return columns_[fieldSlot]; }
  // The header name of CSV column `column`.
  const std::string& nameOf(size_t column) const { return names_[column]; }

 private:
  std::array<size_t, kFieldCount> columns_{};
  std::vector<std::string> names_;
  size_t columnCount_ = 0;
};

// The listing held by one CSV row (UTF-8, signed degrees): converted to code page 850, the name
// in capitals, the coordinates in the file's form. Empty when the row is fit to store.
std::vector<FieldProblem> listingFromCsvRow(std::span<const std::string> row,
                                            const CsvColumns& columns, ListingFields& listing);

}  // namespace wayfarlex::data
