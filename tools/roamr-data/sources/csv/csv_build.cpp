#include "roamr-data/sources/csv/csv_build.h"

#include <optional>
#include <vector>

#include "roamr-data/base/csv.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/csv_listing.h"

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
    names += " and " + std::to_string(ignored.size() - kIgnoredNamed) + " other columns";
  }
  err << kTool << csv << ": warning: " << (ignored.size() == 1 ? "column " : "columns ") << names
      << (ignored.size() == 1 ? " is" : " are") << " not a listing field, ignored\n";
}

}  // namespace

bool readCsv(const std::string& csv, CountingInput& counted, uint64_t size, ListingSink& sink,
             ImportSummary& summary, std::ostream& err, const CsvReadOptions& options) {
  TextDecoder decoder(options.encoding);
  const char delimiter = detectDelimiter(counted.start());
  std::istream in(&counted);
  CsvReader reader(in, delimiter);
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
  err << kTool << csv << ": " << columns->columnCount() << " columns separated by "
      << delimiterName(delimiter) << '\n';
  warnIgnored(csv, ignored, err);

  ProblemLog problems(err);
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
      if (record.error) {
        report(location(csv, record.number, columnName(&*columns, header, record.error->field)) +
               record.error->reason);
        continue;
      }
      summary.countRead();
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
  if (problems.count() > 0) {
    problems.finish(std::string(kTool) + csv + ": ");
    err << kTool << csv << ": " << groupedNumber(problems.count()) << " problem"
        << (problems.count() == 1 ? "" : "s") << "; " << options.output << " not written\n";
    return false;
  }
  return true;
}

}  // namespace wayfarlex::data
