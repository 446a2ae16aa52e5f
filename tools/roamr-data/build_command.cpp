/*
 * Turns a listings file into a data file, all or nothing. The command opens the input, hands
 * GeoJSON paths to their own reader and runs the CSV path here: the header is settled first, then
 * the output is begun, then rows are read, converted and encoded one at a time. Problems are
 * counted in one log, and that count decides at the end whether the output is committed or left
 * uncommitted.
 */
#include "roamr-data/build_command.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "roamr-data/csv.h"
#include "roamr-data/csv_listing.h"
#include "roamr-data/geojson_listings.h"
#include "roamr-data/output_file.h"
#include "roamr-data/problem_log.h"
#include "roamr-data/text_conversion.h"

namespace wayfarlex::data {
namespace {

// The column is a header cell, which may hold anything: it is shown as printable text.
std::string location(const std::filesystem::path& csv, int64_t row, const std::string& column) {
  return csv.string() + ":" + std::to_string(row) + ":" + printableText(column) + ": ";
}

// Names a zero-based column for a message: by the parsed columns if there are any, else by the raw
// header cell, else by position counted from 1. With no parsed columns and a header of 24 cells,
// column 24 becomes "field 25".
std::string columnName(const CsvColumns* columns, const std::vector<std::string>& header,
                       size_t column) {
  if (columns != nullptr && column < columns->columnCount()) {
    return columns->nameOf(column);
  }
  return column < header.size() ? header[column] : "field " + std::to_string(column + 1);
}

int buildFrom(const std::filesystem::path& csvPath, std::istream& in,
              const std::filesystem::path& outputPath, std::ostream& err) {
  CsvReader reader(in);
  CsvRecord record;
  if (!reader.next(record)) {
    err << location(csvPath, 1, "subject1") << "no header row\n";
    return 1;
  }
  // Copied, because the record is filled again by each later row while the header is still needed
  // to name columns.
  const std::vector<std::string> header = record.fields;
  if (record.error) {
    err << location(csvPath, 1, columnName(nullptr, header, record.error->field))
        << record.error->reason << '\n';
    return 1;
  }
  std::vector<FieldProblem> headerProblems;
  const std::optional<CsvColumns> columns = CsvColumns::fromHeader(header, headerProblems);
  if (!columns) {
    for (const FieldProblem& problem : headerProblems) {
      err << location(csvPath, 1, problem.column) << problem.reason << '\n';
    }
    return 1;
  }

  // Begun only after the header is accepted, so a bad header leaves before the output is touched.
  // The optional lets it be made inside its own try and still be used after it.
  std::optional<OutputFile> output;
  try {
    output.emplace(outputPath);
  } catch (const std::ios_base::failure&) {
    throw;  // a read error, told with the input's name
  } catch (const std::runtime_error& e) {
    err << e.what() << '\n';
    return 1;
  }
  ProblemLog problems(err);
  int64_t written = 0;
  std::array<uint8_t, kBlockSize> bytes{};
  try {
    while (reader.next(record)) {
      // Skipped before the error check: a blank line is neither a listing nor a problem.
      if (record.isBlankLine()) {
        continue;
      }
      // A record the reader could not split properly is reported and goes no further; its fields
      // are not converted.
      if (record.error) {
        problems.report(
            location(csvPath, record.number, columnName(&*columns, header, record.error->field)) +
            record.error->reason);
        continue;
      }
      ListingFields listing;
      for (const FieldProblem& problem : listingFromCsvRow(record.fields, *columns, listing)) {
        problems.report(location(csvPath, record.number, problem.column) + problem.reason);
      }
      // After the first fault nothing will be kept; the rest is only read for its faults.
      if (problems.count() == 0 && encodeListingFields(bytes, listing)) {
        output->write(bytes);
        ++written;
      }
    }
    // The loop ends on a failed read as it does at the end of the input, so this must come before
    // commit() or a cut-off input would pass as complete.
    if (in.bad()) {
      err << csvPath.string() << ": read error: " << std::strerror(errno) << '\n';
      return 1;
    }
    // Returning without commit() is what keeps the listings already written from becoming the
    // output.
    if (problems.count() > 0) {
      problems.finish();
      err << csvPath.string() << ": " << problems.count() << " problem"
          << (problems.count() == 1 ? "" : "s") << "; " << outputPath.string() << " not written\n";
      return 1;
    }
    // Inside the try, so that a failed commit gives status 1 and the closing count is printed only
    // once the file is in place.
    output->commit();
  } catch (const std::runtime_error& e) {
    err << e.what() << '\n';
    return 1;
  }
  err << outputPath.string() << ": " << written << " listings\n";
  return 0;
}

}  // namespace

int buildCommand(const std::filesystem::path& csvPath, const std::filesystem::path& outputPath,
                 std::ostream& err) {
  // Binary, so the reader gets the line ends and bytes as they are in the file.
  std::ifstream in(csvPath, std::ios::binary);
  if (!in) {
    err << csvPath.string() << ": cannot open: " << std::strerror(errno) << '\n';
    return 1;
  }
  try {
    if (isGeoJsonPath(csvPath)) return buildFromGeoJson(csvPath, in, outputPath, err);
    return buildFrom(csvPath, in, outputPath, err);
  } catch (const std::ios_base::failure& failure) {
    // The output, if begun, has been removed on the way here.
    err << csvPath.string() << ": cannot read: " << readFailureReason(failure) << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
