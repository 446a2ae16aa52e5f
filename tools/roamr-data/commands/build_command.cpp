#include "roamr-data/commands/build_command.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/sources/geojson/geojson_listings.h"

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

int buildFrom(const std::string& csv, CountingInput& counted, uint64_t size,
              const std::filesystem::path& outputPath, std::ostream& err,
              const BuildOptions& options) {
  TextDecoder decoder(options.encoding);
  const char delimiter = detectDelimiter(counted.start());
  std::istream in(&counted);
  CsvReader reader(in, delimiter);
  CsvRecord record;
  if (!reader.next(record)) {
    err << location(csv, 1, "") << "no header row: the file is empty; the first line names the "
        << "columns\n";
    return 1;
  }
  const std::vector<std::string> header = decodedHeader(record.fields, decoder);
  if (record.error) {
    err << location(csv, 1, columnName(nullptr, header, record.error->field))
        << record.error->reason << '\n';
    return 1;
  }
  std::vector<FieldProblem> headerProblems;
  std::vector<std::string> ignored;
  const std::optional<CsvColumns> columns = CsvColumns::fromHeader(header, headerProblems, ignored);
  if (!columns) {
    for (const FieldProblem& problem : headerProblems) {
      err << location(csv, 1, problem.column) << problem.reason << '\n';
    }
    return 1;
  }
  err << kTool << csv << ": " << columns->columnCount() << " columns separated by "
      << delimiterName(delimiter) << '\n';
  warnIgnored(csv, ignored, err);

  std::optional<ListingFileWriter> output;
  try {
    output.emplace(outputPath);
  } catch (const std::runtime_error& e) {
    err << kTool << e.what() << '\n';
    return 1;
  }
  ProblemLog problems(err);
  std::array<uint8_t, kBlockSize> bytes{};
  {
    ProgressLine progress(err, options.showProgress, csv, size);
    const auto report = [&](const std::string& line) {
      progress.clear();
      problems.report(line);
    };
    while (reader.next(record)) {
      progress.advance(counted.consumed(), output->count());
      if (record.isBlankLine()) {
        continue;
      }
      if (record.error) {
        report(location(csv, record.number, columnName(&*columns, header, record.error->field)) +
               record.error->reason);
        continue;
      }
      ListingFields listing;
      for (const FieldProblem& problem :
           listingFromCsvRow(record.fields, *columns, decoder, listing)) {
        if (problem.wholeFile) {
          progress.clear();
          err << location(csv, record.number, problem.column) << problem.reason << "; "
              << outputPath.string() << " not written\n";
          return 1;
        }
        report(location(csv, record.number, problem.column) + problem.reason);
      }
      // After the first fault nothing will be kept; the rest is only read for its faults.
      if (problems.count() == 0 && encodeListingFields(bytes, listing)) {
        output->write(bytes);
      }
    }
  }
  if (problems.count() > 0) {
    problems.finish(std::string(kTool) + csv + ": ");
    err << kTool << csv << ": " << groupedNumber(problems.count()) << " problem"
        << (problems.count() == 1 ? "" : "s") << "; " << outputPath.string() << " not written\n";
    return 1;
  }
  return output->commit(err) ? 0 : 1;
}

}  // namespace

int buildCommand(const std::filesystem::path& csvPath, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options) {
  const std::string csv = inputName(csvPath);
  const OpenedInput opened = openInput(csvPath);
  if (!opened.problem.empty()) {
    err << kTool << opened.problem << '\n';
    return 1;
  }
  try {
    if (isGeoJsonPath(csvPath)) return buildFromGeoJson(csv, *opened.stream, outputPath, err);
    CountingInput counted(*opened.stream->rdbuf());
    return buildFrom(csv, counted, opened.size, outputPath, err, options);
  } catch (const std::ios_base::failure& failure) {
    // The output, if begun, has been removed on the way here.
    err << kTool << csv << ": cannot read: " << readFailureReason(failure) << '\n';
    return 1;
  } catch (const std::system_error& error) {
    // A write that failed, or a character set the system cannot convert: what() names it.
    err << kTool << error.what() << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
