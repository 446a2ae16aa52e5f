#include "roamr-data/commands/build_command.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "roamr-data/base/compressed_start.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_kind.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/utf16_input.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/sources/geojson/geojson_listings.h"
#include "roamr-data/sources/imls/imls_import.h"
#include "roamr-data/sources/osm/osm_import.h"
#include "roamr-data/sources/overpass/overpass_listings.h"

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
    err << kTool << csv << ": " << problems.count() << " problem"
        << (problems.count() == 1 ? "" : "s") << "; " << outputPath.string() << " not written\n";
    return 1;
  }
  return output->commit(err) ? 0 : 1;
}

// One input named on the command line, opened and its first block looked at.
struct BuildInput {
  std::filesystem::path path;
  std::string name;
  OpenedInput opened;
  std::unique_ptr<CountingInput> counted;
  DetectedInput detected;
};

bool isOsmFile(InputKind kind) {
  return kind == InputKind::kOsmXml || kind == InputKind::kOsmPbf || kind == InputKind::kGzip ||
         kind == InputKind::kBzip2;
}

// Why an input that opened cannot be built, in one line after its name; empty when it can.
std::string problemOf(const BuildInput& input) {
  const DetectedInput& detected = input.detected;
  if (std::optional<std::string> refusal = refusalOf(detected.kind)) return *refusal;
  if (detected.form != TextForm::kUtf8 && detected.kind != InputKind::kDelimitedText) {
    return std::string(kindName(detected.kind)) + " in UTF-16: save it as UTF-8 and build that";
  }
  if (detected.kind == InputKind::kGzip || detected.kind == InputKind::kBzip2) {
    const bool gzip = detected.kind == InputKind::kGzip;
    if (input.path == "-") {
      return std::string(kindName(detected.kind)) + ": save it to a file first";
    }
    const InputKind inner = detectInput(decompressedStart(input.path, detected.kind)).kind;
    if (inner != InputKind::kOsmXml) {
      return std::string(kindName(detected.kind)) + " of " + std::string(kindName(inner)) +
             ": build reads only OpenStreetMap XML compressed; decompress it (" +
             (gzip ? "gunzip" : "bunzip2") + ") and build that";
    }
  }
  if (input.path == "-" && (isOsmFile(detected.kind) || detected.kind == InputKind::kMuseumFile)) {
    return std::string(kindName(detected.kind)) +
           " is read more than once or by name: save it "
           "to a file first";
  }
  return {};
}

int buildOne(BuildInput& input, const std::filesystem::path& outputPath, std::ostream& err,
             const BuildOptions& options) {
  switch (input.detected.kind) {
    case InputKind::kGeoJson:
    case InputKind::kGeoJsonSequence: {
      std::istream in(input.counted.get());
      return buildFromGeoJson(input.name, in, outputPath, err);
    }
    case InputKind::kOverpassJson: {
      std::istream in(input.counted.get());
      return buildFromOverpass(input.name, in, outputPath, err);
    }
    case InputKind::kMuseumFile: {
      const std::array<std::filesystem::path, 1> paths = {input.path};
      return importImlsCommand(paths, outputPath, err, nullptr, options.showProgress);
    }
    case InputKind::kOsmXml:
    case InputKind::kOsmPbf:
    case InputKind::kGzip:
    case InputKind::kBzip2: {
      const std::array<std::filesystem::path, 1> paths = {input.path};
      return importOsmCommand(paths, outputPath, err, options.showProgress);
    }
    default:
      break;
  }
  if (input.detected.form != TextForm::kUtf8) {
    // The text goes on as UTF-8, whatever --encoding says: the byte order mark decides.
    Utf16Input utf8(*input.counted, input.detected.form);
    CountingInput counted(utf8);
    BuildOptions utf8Options = options;
    utf8Options.encoding = TextEncoding::kUtf8;
    return buildFrom(input.name, counted, input.opened.size / 2, outputPath, err, utf8Options);
  }
  return buildFrom(input.name, *input.counted, input.opened.size, outputPath, err, options);
}

// Several inputs make one file when a reader takes them together.
int buildSeveral(std::vector<BuildInput>& inputs, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options) {
  std::vector<std::filesystem::path> paths;
  paths.reserve(inputs.size());
  for (const BuildInput& input : inputs) paths.push_back(input.path);
  const auto all = [&](auto test) {
    return std::all_of(inputs.begin(), inputs.end(),
                       [&](const BuildInput& input) { return test(input.detected.kind); });
  };
  if (all(isOsmFile)) return importOsmCommand(paths, outputPath, err, options.showProgress);
  if (all([](InputKind kind) { return kind == InputKind::kMuseumFile; })) {
    return importImlsCommand(paths, outputPath, err, nullptr, options.showProgress);
  }
  err << kTool << "several inputs make one file only when all are OpenStreetMap files or all "
      << "museum data files; build the others one at a time\n";
  return 1;
}

}  // namespace

int buildCommand(std::span<const std::filesystem::path> paths,
                 const std::filesystem::path& outputPath, std::ostream& err,
                 const BuildOptions& options) {
  std::vector<BuildInput> inputs;
  std::string current;
  try {
    for (const std::filesystem::path& path : paths) {
      BuildInput input{path, inputName(path), openInput(path), nullptr, {}};
      current = input.name;
      if (!input.opened.problem.empty()) {
        err << kTool << input.opened.problem << '\n';
        return 1;
      }
      input.counted = std::make_unique<CountingInput>(*input.opened.stream->rdbuf());
      input.detected = detectInput(input.counted->start());
      if (const std::string problem = problemOf(input); !problem.empty()) {
        err << kTool << input.name << ": " << problem << '\n';
        return 1;
      }
      inputs.push_back(std::move(input));
    }
    if (inputs.size() == 1) return buildOne(inputs.front(), outputPath, err, options);
    return buildSeveral(inputs, outputPath, err, options);
  } catch (const std::ios_base::failure& failure) {
    // The output, if begun, has been removed on the way here.
    err << kTool << current << ": cannot read: " << readFailureReason(failure) << '\n';
    return 1;
  } catch (const std::system_error& error) {
    // A write that failed, or a character set the system cannot convert: what() names it.
    err << kTool << error.what() << '\n';
    return 1;
  }
}

int buildCommand(const std::filesystem::path& input, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options) {
  const std::array<std::filesystem::path, 1> paths = {input};
  return buildCommand(paths, outputPath, err, options);
}

}  // namespace wayfarlex::data
