#include "roamr-data/compose/csv_listing.h"

#include <algorithm>

#include "platform/system/code_page.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/zip_and_phone.h"

namespace wayfarlex::data {
namespace {

constexpr size_t kUnset = static_cast<size_t>(-1);

// A cell of the input in a message: printable, whatever it holds.
std::string inQuotes(std::string_view text) { return "\"" + printableText(text) + "\""; }

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// ASCII letters in capitals; code page 850 letters above 127 are left as they are.
std::string asciiCapitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A header cell as a column name: blanks round it dropped, small letters, and blanks, hyphens
// and underscores inside it left out ("Area Code" and "area-code" are area_code, "Subject 1"
// is subject1).
std::string columnKey(std::string_view cell) {
  std::string key;
  for (const char c : cell) {
    if (c == ' ' || c == '-' || c == '_') continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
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

std::string subjectList() {
  std::string out;
  for (const std::string_view name : subjectNames()) {
    out += (out.empty() ? "" : ", ") + std::string(name);
  }
  return out;
}

// The stored text of a coordinate column; the CSV holds signed degrees, west negative, the
// file west positive.
std::optional<std::string> coordinateField(size_t fieldSlot, std::string_view text,
                                           std::string& reason) {
  const std::optional<double> degrees = parseCleanNumber(text);
  if (!degrees) {
    reason = text.empty() ? "no coordinate: signed decimal degrees are needed, such as 35.69"
                          : "not a plain decimal number: " + inQuotes(text) +
                                "; write signed decimal degrees, such as -105.94";
    return std::nullopt;
  }
  if (fieldSlot == slot::kLatitude) {
    if (!isLatitude(*degrees)) {
      reason = "latitude " + printableText(text) + " out of range -90 to 90";
      return std::nullopt;
    }
    return storedCoordinateText(*degrees);
  }
  if (!isLongitude(*degrees)) {
    reason = "longitude " + printableText(text) + " out of range -180 to 180";
    return std::nullopt;
  }
  return storedCoordinateText(-*degrees);
}

// Subjects and states in the capitals the vocabulary writes them with; empty when the text is
// fine, or why not.
std::string vocabularyProblem(size_t fieldSlot, std::string& text, std::string_view raw) {
  if (isSubjectSlot(fieldSlot)) {
    text = asciiCapitals(trimmed(text));
    if (text.empty()) {
      return fieldSlot == slot::kSubject1 ? "no subject: the first subject is required" : "";
    }
    return isSubjectName(text) ? ""
                               : "unknown subject " + inQuotes(raw) + ": one of " + subjectList();
  }
  if (fieldSlot == slot::kState) {
    text = asciiCapitals(trimmed(text));
    if (isStateCode(text)) return "";
    return (text.empty() ? std::string("no state") : "unknown state " + inQuotes(raw)) +
           ": the two-letter code of one of the 50 states or DC, such as NM";
  }
  return "";
}

// A ZIP code or telephone field in its stored form. Text of none of the accepted forms that
// fits the field as it is stays as written; longer text is refused with the forms.
std::string contactProblem(size_t fieldSlot, std::string& text, std::string_view raw) {
  if (trimmed(text).empty()) {
    text.clear();
    return "";
  }
  const auto width = static_cast<size_t>(allFields()[fieldSlot].width);
  std::optional<std::string> stored;
  std::string_view forms;
  if (fieldSlot == slot::kZip) {
    stored = normalizedZip(text);
    forms = kZipForms;
  } else if (fieldSlot == slot::kAreaCode) {
    stored = normalizedAreaCode(text);
    forms = "3 digits, such as 505";
  } else {
    if (const std::optional<PhoneNumber> phone = normalizedPhone(text)) {
      stored = phone->number;
    }
    forms = kPhoneForms;
  }
  if (stored) {
    text = *stored;
    return "";
  }
  if (text.size() <= width) return "";
  return "not of a known form: " + inQuotes(raw) + "; write " + std::string(forms);
}

// "0x81".
std::string byteName(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

bool isContactSlot(size_t fieldSlot) {
  return fieldSlot == slot::kZip || fieldSlot == slot::kAreaCode || fieldSlot == slot::kPhone;
}

}  // namespace

std::vector<std::string> csvHeader() {
  std::vector<std::string> names;
  for (const FieldSlot& field : allFields()) {
    names.emplace_back(field.name);
  }
  return names;
}

bool isRequiredColumn(size_t fieldSlot) {
  return fieldSlot == slot::kSubject1 || fieldSlot == slot::kName || fieldSlot == slot::kCity ||
         fieldSlot == slot::kState || fieldSlot == slot::kDesc1 || fieldSlot == slot::kLatitude ||
         fieldSlot == slot::kLongitude;
}

std::optional<size_t> CsvColumns::columnOf(size_t fieldSlot) const {
  const size_t column = columns_[fieldSlot];
  return column == kUnset ? std::nullopt : std::optional<size_t>(column);
}

std::optional<CsvColumns> CsvColumns::fromHeader(std::span<const std::string> header,
                                                 std::vector<FieldProblem>& problems,
                                                 std::vector<std::string>& ignored) {
  CsvColumns columns;
  columns.columns_.fill(kUnset);
  columns.columnCount_ = header.size();
  columns.names_.assign(header.begin(), header.end());
  const std::vector<std::string> wanted = csvHeader();
  std::vector<std::string> wantedKeys;
  wantedKeys.reserve(wanted.size());
  for (const std::string& name : wanted) wantedKeys.push_back(columnKey(name));
  const size_t before = problems.size();
  size_t known = 0;
  for (size_t column = 0; column < header.size(); ++column) {
    const auto it = std::find(wantedKeys.begin(), wantedKeys.end(), columnKey(header[column]));
    if (it == wantedKeys.end()) {
      ignored.push_back(header[column]);
      continue;
    }
    ++known;
    size_t& seat = columns.columns_[static_cast<size_t>(it - wantedKeys.begin())];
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

std::vector<FieldProblem> listingFromCsvRow(std::span<const std::string> row,
                                            const CsvColumns& columns, TextDecoder& decoder,
                                            ListingFields& listing) {
  std::vector<FieldProblem> problems;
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
  // The area code a phone number was written with, for an area code column left empty.
  std::string phoneAreaCode;
  std::string utf8Cell;  // a cell's text in UTF-8 when it had to be converted
  for (size_t i = 0; i < kFieldCount; ++i) {
    const std::optional<size_t> column = columns.columnOf(i);
    // The column as the header names it: needed only for a fault.
    const std::string_view columnName =
        column ? std::string_view(columns.nameOf(*column)) : slots[i].name;
    int undefined = 0;
    unsigned char firstUndefined = 0;
    const std::string_view raw =
        column ? decoder.toUtf8(row[*column], utf8Cell, undefined, firstUndefined)
               : std::string_view();
    if (undefined > 0) {
      problems.push_back(
          {std::string(columnName), "byte " + byteName(firstUndefined) +
                                        " is no Windows-1252 character; is the file latin1?"});
      continue;
    }
    TextConversion converted = utf8ToStorableCp850(raw);
    if (!converted.ok()) {
      if (decoder.encoding() == TextEncoding::kUtf8 && converted.refusal == "not valid UTF-8") {
        problems.push_back({std::string(columnName),
                            "not valid UTF-8: the file is in another character set; for "
                            "Windows-1252 (Excel's CSV) give --encoding=windows-1252, for "
                            "ISO-8859-1 --encoding=latin1",
                            true});
        return problems;
      }
      problems.push_back({std::string(columnName), converted.refusal});
      continue;
    }
    std::string text = std::move(converted.text);
    if (i == slot::kLatitude || i == slot::kLongitude) {
      std::string reason;
      const std::optional<std::string> stored = coordinateField(i, raw, reason);
      if (!stored) {
        problems.push_back({std::string(columnName), reason});
        continue;
      }
      text = *stored;
    } else if (i == slot::kName) {
      // The name search compares typed capitals byte for byte with the stored name.
      text = toCapitals(text);
    } else if (i == slot::kPhone) {
      if (const std::optional<PhoneNumber> phone = normalizedPhone(text)) {
        phoneAreaCode = phone->areaCode;
      }
    }
    std::string problem =
        isContactSlot(i) ? contactProblem(i, text, raw) : vocabularyProblem(i, text, raw);
    if (!problem.empty()) {
      problems.push_back({std::string(columnName), std::move(problem)});
      continue;
    }
    if (text.size() > static_cast<size_t>(slots[i].width)) {
      problems.push_back({std::string(columnName), "too long: " + std::to_string(text.size()) +
                                                       " characters, at most " +
                                                       std::to_string(slots[i].width)});
      continue;
    }
    listing[i] = std::move(text);
  }
  if (!phoneAreaCode.empty()) {
    std::string& areaCode = listing[slot::kAreaCode];
    if (areaCode.empty()) {
      areaCode = phoneAreaCode;
    } else if (areaCode != phoneAreaCode) {
      problems.push_back({"phone", "area code " + phoneAreaCode + " differs from area_code " +
                                       areaCode + "; leave one of them out"});
    }
  }
  return problems;
}

}  // namespace wayfarlex::data
