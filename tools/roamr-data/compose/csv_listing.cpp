/*
 * Turns the text of a CSV into listings. The header is matched once against the field names and
 * their aliases, giving a CsvColumns that maps each field to its column. Each row is then checked
 * against that map, decoded cell by cell, moved into a PlaceRecord and handed to composeListing,
 * whose faults come back under the header's own column names. Field slots tie it together: the
 * names, the keys and the column map are all indexed by slot, in the order of allFields. Faults
 * are gathered rather than stopped at the first, so that one run shows the user as many as it can.
 */
#include "roamr-data/compose/csv_listing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/compose/listing_composer.h"

namespace wayfarlex::data {
namespace {

// Marks a field the CSV has no column for. Zero cannot serve, as it is the first column.
constexpr size_t kUnset = static_cast<size_t>(-1);

// A header cell as a column name: blanks round it dropped, small letters, and blanks, hyphens
// and underscores inside it left out ("Area Code" and "area-code" are area_code, "Subject 1"
// is subject1).
std::string columnKey(std::string_view cell) {
  std::string key;
  for (const char c : cell) {
    // Other punctuation stays in the key, so "zip." matches neither zip nor an alias.
    if (c == ' ' || c == '-' || c == '_') continue;
    key += lowerAscii(c);
  }
  return key;
}

// Other names spreadsheets give the columns, as column keys, and the field each stands for.
struct ColumnAlias {
  std::string_view key;
  size_t fieldSlot;
};
// The keys must be in the form columnKey makes, small letters without separators, or they can
// never match. The size must equal the number of entries: a spare entry would have an empty key
// and catch every empty header cell.
constexpr std::array<ColumnAlias, 24> kAliases = {{
    {"subject", slot::kSubject1},
    {"category", slot::kSubject1},
    {"placename", slot::kName},
    {"address", slot::kStreet},
    {"streetaddress", slot::kStreet},
    {"town", slot::kCity},
    {"statecode", slot::kState},
    {"statename", slot::kState},
    {"zipcode", slot::kZip},
    {"postcode", slot::kZip},
    {"postalcode", slot::kZip},
    {"telephone", slot::kPhone},
    {"tel", slot::kPhone},
    {"phonenumber", slot::kPhone},
    {"telephonenumber", slot::kPhone},
    {"description", slot::kDesc1},
    {"desc", slot::kDesc1},
    {"lat", slot::kLatitude},
    {"y", slot::kLatitude},
    {"lon", slot::kLongitude},
    {"lng", slot::kLongitude},
    {"long", slot::kLongitude},
    {"x", slot::kLongitude},
    {"areacode", slot::kAreaCode},
}};

// The field a header cell names, by its own name or another name for it.
std::optional<size_t> fieldNamed(std::string_view cell, const std::vector<std::string>& keys) {
  const std::string key = columnKey(cell);
  const auto it = std::find(keys.begin(), keys.end(), key);
  // The position is the slot, so `keys` must be in slot order, as csvHeader gives the names.
  if (it != keys.end()) return static_cast<size_t>(it - keys.begin());
  for (const ColumnAlias& alias : kAliases) {
    if (alias.key == key) return alias.fieldSlot;
  }
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

std::string requiredColumns() {
  std::vector<std::string> names;
  const auto& slots = allFields();
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (isRequiredColumn(i)) names.emplace_back(slots[i].name);
  }
  return joined(names);
}

// The degrees of a coordinate cell (signed, west negative), or why it holds none.
std::optional<double> coordinateDegrees(std::string_view text, std::string& reason) {
  const std::optional<double> degrees = parseCleanNumber(text);
  // `reason` is set only when there is no number, and the caller takes an empty reason as success.
  // The range is left to the composer.
  if (!degrees) {
    reason = text.empty() ? "no coordinate: signed decimal degrees are needed, such as 35.69"
                          : "not a plain decimal number: \"" + printableText(text) +
                                "\"; write signed decimal degrees, such as -105.94";
  }
  return degrees;
}

// "0x81".
std::string byteName(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  // The high four bits give the first digit and the low four the second: 0x81 gives 8 and 1.
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

}  // namespace

std::optional<size_t> listingFieldNamed(std::string_view name) {
  // Built at the first call and kept, as the field names do not change while the program runs.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (const std::string& column : csvHeader()) all.push_back(columnKey(column));
    return all;
  }();
  return fieldNamed(name, keys);
}

// Name i belongs to slot i. fieldNamed and fromHeader both rely on that, so the order must stay
// that of allFields.
std::vector<std::string> csvHeader() {
  std::vector<std::string> names;
  for (const FieldSlot& field : allFields()) {
    names.emplace_back(field.name);
  }
  return names;
}

// This speaks of the column only. Whether a cell in it may be blank is decided row by row.
bool isRequiredColumn(size_t fieldSlot) {
  return fieldSlot == slot::kSubject1 || fieldSlot == slot::kName || fieldSlot == slot::kCity ||
         fieldSlot == slot::kState || fieldSlot == slot::kDesc1 || fieldSlot == slot::kLatitude ||
         fieldSlot == slot::kLongitude;
}

// `fieldSlot` must be below kFieldCount, as the array access is unchecked.
std::optional<size_t> CsvColumns::columnOf(size_t fieldSlot) const {
  const size_t column = columns_[fieldSlot];
  return column == kUnset ? std::nullopt : std::optional<size_t>(column);
}

std::optional<CsvColumns> CsvColumns::fromHeader(std::span<const std::string> header,
                                                 std::vector<FieldProblem>& problems,
                                                 std::vector<std::string>& ignored) {
  CsvColumns columns;
  // The array starts as zeros, which would send every field to the first column, so it must be
  // filled before any seat is tested.
  columns.columns_.fill(kUnset);
  columns.columnCount_ = header.size();
  columns.names_.assign(header.begin(), header.end());
  const std::vector<std::string> wanted = csvHeader();
  std::vector<std::string> wantedKeys;
  wantedKeys.reserve(wanted.size());
  for (const std::string& name : wanted) wantedKeys.push_back(columnKey(name));
  // The caller's list may already hold problems; only those added from here on refuse the header.
  const size_t before = problems.size();
  size_t known = 0;
  for (size_t column = 0; column < header.size(); ++column) {
    const std::optional<size_t> fieldSlot = fieldNamed(header[column], wantedKeys);
    if (!fieldSlot) {
      ignored.push_back(header[column]);
      continue;
    }
    ++known;
    size_t& seat = columns.columns_[*fieldSlot];
    // An alias counts as the same column, so "Zip" beside "Postcode" is a column given twice. The
    // loop goes on after it, so that further repeats are reported too.
    if (seat != kUnset) {
      problems.push_back({header[column], "column given twice; keep one of them"});
      continue;
    }
    seat = column;
  }
  if (known == 0) {
    // Likely a file of listings without its header line: every row would be refused.
    problems.push_back({"",
                        "no header row: the first line names none of the columns; add a "
                        "line of column names first, at least " +
                            requiredColumns()});
    // Returning here keeps the list of missing columns from saying the same again.
    return std::nullopt;
  }
  std::vector<std::string> missing;
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (columns.columns_[i] == kUnset && isRequiredColumn(i)) missing.push_back(wanted[i]);
  }
  if (!missing.empty()) {
    problems.push_back(
        {"", std::string(missing.size() == 1 ? "missing column " : "missing columns ") +
                 joined(missing) + ": the header needs " + requiredColumns() +
                 " (any order, any case); the other columns may be left out"});
  }
  if (problems.size() != before) {
    return std::nullopt;
  }
  return columns;
}

// `listing` and `point` are written only when the function reaches its end, and they are fit to
// use only when no problem is returned. `summary` may have counted changes even for a row that is
// refused.
std::vector<FieldProblem> listingFromCsvRow(std::span<const std::string> row,
                                            const CsvColumns& columns, TextDecoder& decoder,
                                            ImportSummary& summary, ListingFields& listing,
                                            GeoPoint& point) {
  std::vector<FieldProblem> problems;
  // A row of another length may have its cells shifted under the wrong names, so none is read.
  // With 5 columns in the header, a row of 3 names the fourth column, the first one lacking, and a
  // row of 7 names "field 6", the first one too many.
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
  // The column as the header names it: needed only for a fault.
  const auto columnName = [&](size_t fieldSlot) {
    const std::optional<size_t> column = columns.columnOf(fieldSlot);
    return column ? columns.nameOf(*column) : std::string(slots[fieldSlot].name);
  };
  // Fields without a column stay empty here, and the composer treats them like blank cells.
  ListingFields cells;
  for (size_t i = 0; i < kFieldCount; ++i) {
    const std::optional<size_t> column = columns.columnOf(i);
    if (!column) continue;
    int undefined = 0;
    unsigned char firstUndefined = 0;
    cells[i] = decoder.toUtf8(row[*column], undefined, firstUndefined);
    // One problem for a cell, naming its first bad byte, however many it holds.
    if (undefined > 0) {
      problems.push_back({columnName(i), "byte " + byteName(firstUndefined) +
                                             " is no Windows-1252 character; is the file latin1?"});
    }
  }
  PlaceRecord record;
  for (size_t i = 0; i < record.subjects.size(); ++i) {
    record.subjects[i] = std::move(cells[slot::kSubject1 + i]);
  }
  record.name = std::move(cells[slot::kName]);
  record.street = std::move(cells[slot::kStreet]);
  record.city = std::move(cells[slot::kCity]);
  record.state = std::move(cells[slot::kState]);
  record.zip = std::move(cells[slot::kZip]);
  record.areaCode = std::move(cells[slot::kAreaCode]);
  record.phone = std::move(cells[slot::kPhone]);
  record.descLines.reserve(field::kDescLineCount);
  // Empty cells are passed on as well, so that a blank desc2 keeps desc3 on the third line.
  for (size_t k = 0; k < static_cast<size_t>(field::kDescLineCount); ++k) {
    record.descLines.push_back(std::move(cells[slot::kDesc1 + k]));
  }
  std::optional<double> degrees[2];
  // Index 0 is the latitude and 1 the longitude, which needs the two slots to be neighbours in
  // that order.
  for (const size_t i : {slot::kLatitude, slot::kLongitude}) {
    std::string reason;
    degrees[i - slot::kLatitude] = coordinateDegrees(cells[i], reason);
    if (!reason.empty()) problems.push_back({columnName(i), reason});
  }
  // GeoPoint takes the longitude first. Without both numbers the point stays unset and the
  // composer skips its range check, so a bad cell is reported once.
  if (degrees[0] && degrees[1]) record.point = GeoPoint{*degrees[1], *degrees[0]};
  // Composed even when there are problems already, so that the other fields' faults show in the
  // same run.
  ComposedListing composed = composeListing(record, summary);
  for (FieldFault& fault : composed.faults) {
    if (fault.wholeFile && decoder.encoding() == TextEncoding::kUtf8) {
      // Replaces the problems gathered so far: with the wrong character set they would be mere
      // consequences.
      return {{columnName(fault.fieldSlot),
               "not valid UTF-8: the file is in another character set; for Windows-1252 (Excel's "
               "CSV) give --encoding=windows-1252, for ISO-8859-1 --encoding=latin1",
               true}};
    }
    problems.push_back({columnName(fault.fieldSlot), std::move(fault.reason)});
  }
  listing = std::move(composed.fields);
  // The default point stands in only when a coordinate is missing, and then `problems` is not
  // empty.
  point = record.point.value_or(GeoPoint{});
  return problems;
}

}  // namespace wayfarlex::data
