#include "roamr-data/sources/csv/csv_build.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/system/blank_trim.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/sources/csv/utf16_text.h"

namespace wayfarlex::data {
namespace {

// Where a fault is: FILE:ROW:COLUMN, or FILE:ROW for the whole row. The column is a header
// cell, which may hold anything: it is shown as printable text.
std::string location(const std::string& csv, int64_t row, const std::string& column) {
  return std::string(kTool) + csv + ":" + std::to_string(row) +
         (column.empty() ? "" : ":" + printableText(column)) + ": ";
}

std::string columnName(const CsvColumns* columns, const std::vector<std::string>& header,
                       size_t column) {
  if (columns != nullptr && column < columns->columnCount()) {
    return columns->nameOf(column);
  }
  return column < header.size() ? header[column] : "field " + std::to_string(column + 1);
}

// Warns, once, of a field that reads as UTF-8 in a file read as a single-byte set; returns
// whether it did.
bool warnIfUtf8(const std::string& csv, const CsvRecord& record, const CsvColumns& columns,
                const std::vector<std::string>& header, ProgressLine& progress, std::ostream& err) {
  for (size_t c = 0; c < record.fields.size(); ++c) {
    if (!readsAsUtf8(record.fields[c])) continue;
    progress.clear();
    err << location(csv, record.number, columnName(&columns, header, c))
        << "warning: the text reads as UTF-8 (\"" << printableText(record.fields[c], 40)
        << "\"); if the file is UTF-8, build it with --encoding=utf-8\n";
    return true;
  }
  return false;
}

// The header's cells as UTF-8, for matching and messages.
std::vector<std::string> decodedHeader(const std::vector<std::string>& cells,
                                       TextDecoder& decoder) {
  std::vector<std::string> names;
  for (const std::string& cell : cells) {
    int undefined = 0;
    unsigned char first = 0;
    names.push_back(decoder.toUtf8(cell, undefined, first));
  }
  return names;
}

// Up to this many ignored columns are named; the rest counted.
constexpr size_t kIgnoredNamed = 8;

void warnIgnored(const std::string& csv, const std::vector<std::string>& ignored,
                 std::ostream& err) {
  if (ignored.empty()) return;
  std::string names;
  for (size_t i = 0; i < ignored.size() && i < kIgnoredNamed; ++i) {
    names += (i == 0 ? "" : ", ") + printableText(ignored[i], 30);
  }
  if (ignored.size() > kIgnoredNamed) {
    names += " and " + groupedNumber(static_cast<int64_t>(ignored.size() - kIgnoredNamed)) +
             " other columns";
  }
  err << kTool << csv << ": warning: " << (ignored.size() == 1 ? "column " : "columns ") << names
      << (ignored.size() == 1 ? " is" : " are") << " not a listing field, ignored\n";
}

// A row of nothing but delimiters, as spreadsheets leave after the data.
bool isBareDelimiters(const CsvRecord& record) {
  return !record.error && record.fields.size() > 1 &&
         std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& cell) { return cell.empty(); });
}

// Cells past the header's columns that hold nothing (a spreadsheet's empty columns) are no
// fault of the row.
void dropEmptyCellsPast(std::vector<std::string>& cells, size_t columns) {
  while (cells.size() > columns && cells.back().empty()) cells.pop_back();
}

}  // namespace

bool readCsv(const std::string& csv, CountingInput& counted, uint64_t size, ListingSink& sink,
             ImportSummary& summary, std::ostream& err, const CsvReadOptions& options) {
  // UTF-16 ("Unicode text" of a spreadsheet) is read as the UTF-8 it stands for.
  Utf16Order order = Utf16Order::kLittleEndian;
  std::optional<Utf16ToUtf8> utf16;
  std::optional<CountingInput> utf8;
  CountingInput* text = &counted;
  TextEncoding encoding = options.encoding;
  if (utf16Order(counted.start(), order)) {
    utf16.emplace(counted, order);
    text = &utf8.emplace(*utf16);
    encoding = TextEncoding::kUtf8;
    err << kTool << csv << ": UTF-16 text\n";
  }
  TextDecoder decoder(encoding);
  const std::string_view start = text->start();
  const char delimiter = detectDelimiter(start);
  std::istream in(text);
  CsvReader reader(in, delimiter, detectLineEnds(start));
  CsvRecord record;
  if (!reader.next(record)) {
    err << location(csv, 1, "") << "no header row: the file is empty; the first line names the "
        << "columns\n";
    return false;
  }
  const std::vector<std::string> header = decodedHeader(record.fields, decoder);
  if (record.error) {
    err << location(csv, 1, columnName(nullptr, header, record.error->field))
        << record.error->reason << '\n';
    return false;
  }
  std::vector<FieldProblem> headerProblems;
  std::vector<std::string> ignored;
  const std::optional<CsvColumns> columns = CsvColumns::fromHeader(header, headerProblems, ignored);
  if (!columns) {
    for (const FieldProblem& problem : headerProblems) {
      err << location(csv, 1, problem.column) << problem.reason << '\n';
    }
    return false;
  }
  err << kTool << csv << ": " << groupedNumber(static_cast<int64_t>(columns->columnCount()))
      << " columns separated by " << delimiterName(delimiter) << '\n';
  // Spreadsheets save the empty columns after the table too.
  const auto unnamed = std::erase_if(
      ignored, [](const std::string& name) { return trimBlanks(name, " \t").empty(); });
  if (unnamed > 0) {
    err << kTool << csv << ": " << unnamed << (unnamed == 1 ? " column" : " columns")
        << " without a name skipped\n";
  }
  warnIgnored(csv, ignored, err);
  int64_t bareRows = 0;

  ProblemLog problems(err);
  bool utf8Told = decoder.encoding() == TextEncoding::kUtf8;
  {
    ProgressLine progress(err, options.showProgress, csv, size);
    const auto report = [&](const std::string& line) {
      progress.clear();
      problems.report(line);
    };
    while (reader.next(record)) {
      progress.advance(counted.consumed(), summary.written());
      if (record.isBlankLine()) {
        continue;
      }
      if (isBareDelimiters(record)) {
        ++bareRows;
        continue;
      }
      dropEmptyCellsPast(record.fields, columns->columnCount());
      if (record.error) {
        report(location(csv, record.number, columnName(&*columns, header, record.error->field)) +
               record.error->reason);
        continue;
      }
      summary.countRead();
      if (!utf8Told) utf8Told = warnIfUtf8(csv, record, *columns, header, progress, err);
      ListingFields listing;
      GeoPoint point;
      for (const FieldProblem& problem :
           listingFromCsvRow(record.fields, *columns, decoder, summary, listing, point)) {
        if (problem.wholeFile) {
          progress.clear();
          err << location(csv, record.number, problem.column) << problem.reason << "; "
              << options.output << " not written\n";
          return false;
        }
        report(location(csv, record.number, problem.column) + problem.reason);
      }
      // After the first fault nothing will be kept; the rest is only read for its faults.
      if (problems.count() == 0) sink.add(std::move(listing), point);
    }
  }
  if (bareRows > 0) {
    err << kTool << csv << ": " << groupedNumber(bareRows) << (bareRows == 1 ? " row" : " rows")
        << " of only delimiters skipped\n";
  }
  return !problems.refuse(csv, options.output);
}

}  // namespace wayfarlex::data
