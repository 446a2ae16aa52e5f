/*
 * Turns the rows of a CSV file into listings and names the column of each problem found.
 * CsvColumns::fromHeader runs first and works out which column holds which field;
 * listingFromCsvRow then reads every row through that map, so the columns may stand in any order.
 * Each cell is converted, brought to its stored form, measured against the field's width and
 * checked for content, in that order. Problems are gathered instead of stopping at the first, so
 * that one pass can report them all.
 */
#include "roamr-data/csv_listing.h"

#include <algorithm>

#include "platform/system/code_page.h"
#include "roamr-data/coordinate_text.h"
#include "roamr-data/text_conversion.h"
#include "roamr-data/vocabulary.h"

namespace wayfarlex::data {
namespace {

// The largest size_t, which no real column position reaches.
constexpr size_t kUnset = static_cast<size_t>(-1);

// A cell of the input in a message: printable, whatever it holds.
std::string inQuotes(const std::string& text) { return "\"" + printableText(text) + "\""; }

// The stored text of a coordinate column; the CSV holds signed degrees, west negative, the
// file west positive.
std::optional<std::string> coordinateField(size_t fieldSlot, const std::string& text,
                                           std::string& reason) {
  const std::optional<double> degrees = parseCleanNumber(text);
  if (!degrees) {
    reason = text.empty() ? "no coordinate" : "not a plain decimal number: " + inQuotes(text);
    return std::nullopt;
  }
  if (fieldSlot == slot::kLatitude) {
    if (!isLatitude(*degrees)) {
      reason = "latitude " + printableText(text) + " out of range -90 to 90";
      return std::nullopt;
    }
    return storedCoordinateText(*degrees);
  }
  // Any slot but the latitude is taken for the longitude, so the caller must pass one of these
  // two.
  if (!isLongitude(*degrees)) {
    reason = "longitude " + printableText(text) + " out of range -180 to 180";
    return std::nullopt;
  }
  // The range is tested on the signed value and the sign turned afterwards: -105.5 is stored as
  // the text for 105.5.
  return storedCoordinateText(-*degrees);
}

// Checks what only some fields require; empty when the text is fine.
std::string contentProblem(size_t fieldSlot, const std::string& plain, const std::string& raw) {
  // The later subjects may stay empty, but whatever they hold must be a known name. The converted
  // text is tested, while the message quotes the cell as it was written.
  if (isSubjectSlot(fieldSlot)) {
    if (plain.empty()) {
      return fieldSlot == slot::kSubject1 ? "no subject: the first subject is required" : "";
    }
    return isSubjectName(plain) ? "" : "unknown subject " + inQuotes(raw);
  }
  if (fieldSlot == slot::kState && !isStateCode(plain)) {
    return plain.empty() ? "no state" : "unknown state " + inQuotes(raw);
  }
  return "";
}

}  // namespace

std::vector<std::string> csvHeader() {
  std::vector<std::string> names;
  for (const FieldSlot& field : allFields()) {
    names.emplace_back(field.name);
  }
  return names;
}

std::optional<CsvColumns> CsvColumns::fromHeader(std::span<const std::string> header,
                                                 std::vector<FieldProblem>& problems) {
  CsvColumns columns;
  columns.columns_.fill(kUnset);
  columns.columnCount_ = header.size();
  columns.names_.assign(header.begin(), header.end());
  const std::vector<std::string> wanted = csvHeader();
  // The caller's list may already hold problems, so failure is judged by whether it grew here.
  const size_t before = problems.size();
  for (size_t column = 0; column < header.size(); ++column) {
    const auto it = std::find(wanted.begin(), wanted.end(), header[column]);
    if (it == wanted.end()) {
      problems.push_back({header[column], "unknown column"});
      continue;
    }
    // csvHeader lists the names in slot order, so a name's position in `wanted` is its slot. The
    // seat for that slot receives the column's position in the header.
    size_t& seat = columns.columns_[static_cast<size_t>(it - wanted.begin())];
    // The first of two equal columns keeps the seat.
    if (seat != kUnset) {
      problems.push_back({header[column], "column given twice"});
      continue;
    }
    seat = column;
  }
  // Seats still unset after the whole header was read are fields that no column gives.
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (columns.columns_[i] == kUnset) {
      problems.push_back({wanted[i], "missing column"});
    }
  }
  if (problems.size() != before) {
    return std::nullopt;
  }
  return columns;
}

std::vector<FieldProblem> listingFromCsvRow(std::span<const std::string> row,
                                            const CsvColumns& columns, ListingFields& listing) {
  std::vector<FieldProblem> problems;
  // This must come before any cell is read, since the column positions below are valid only for a
  // row as long as the header. A short row is reported under the first column left without a cell;
  // a long one under the first field past the header, such as "field 21" for 20 columns.
  if (row.size() != columns.columnCount()) {
    const std::string counts = "the row has " + std::to_string(row.size()) +
                               " fields, the header " + std::to_string(columns.columnCount());
    const std::string where = row.size() < columns.columnCount()
                                  ? columns.nameOf(row.size())
                                  : "field " + std::to_string(columns.columnCount() + 1);
    problems.push_back({where, counts});
    return problems;
  }
  const auto& slots = allFields();
  // A faulty cell skips to the next field, so each field adds at most one problem. The good fields
  // are stored all the same: the listing is complete only when the returned list is empty.
  for (size_t i = 0; i < kFieldCount; ++i) {
    const std::string& raw = row[columns.columnOf(i)];
    const std::string column(slots[i].name);
    TextConversion converted = utf8ToStorableCp850(raw);
    if (!converted.ok()) {
      problems.push_back({column, converted.refusal});
      continue;
    }
    std::string text = std::move(converted.text);
    if (i == slot::kLatitude || i == slot::kLongitude) {
      std::string reason;
      // The number is parsed from the cell as written; its stored text then replaces the converted
      // one.
      const std::optional<std::string> stored = coordinateField(i, raw, reason);
      if (!stored) {
        problems.push_back({column, reason});
        continue;
      }
      text = *stored;
    } else if (i == slot::kName) {
      // The name search compares typed capitals byte for byte with the stored name.
      text = toCapitals(text);
    }
    // Measured on the text to be stored and not on the cell: an accented letter takes two bytes in
    // UTF-8 but one in code page 850, and a coordinate may change its length.
    if (text.size() > static_cast<size_t>(slots[i].width)) {
      problems.push_back({column, "too long: " + std::to_string(text.size()) +
                                      " characters, at most " + std::to_string(slots[i].width)});
      continue;
    }
    // Content is checked last, on text already known to fit.
    if (std::string problem = contentProblem(i, text, raw); !problem.empty()) {
      problems.push_back({column, std::move(problem)});
      continue;
    }
    listing[i] = std::move(text);
  }
  return problems;
}

}  // namespace wayfarlex::data
