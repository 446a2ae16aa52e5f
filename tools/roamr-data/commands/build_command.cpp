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
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/utf16_input.h"
#include "roamr-data/sources/csv/csv_build.h"
#include "roamr-data/sources/geojson/geojson_listings.h"
#include "roamr-data/sources/imls/imls_import.h"
#include "roamr-data/sources/osm/osm_import.h"
#include "roamr-data/sources/overpass/overpass_listings.h"

namespace wayfarlex::data {
namespace {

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
  // These readers open their files by name, and an OpenStreetMap file is read more than once.
  if (input.path == "-" && isOsmFile(detected.kind)) {
    return std::string(kindName(detected.kind)) + ", which is read more than once: save it to a " +
           "file first";
  }
  if (input.path == "-" && detected.kind == InputKind::kMuseumFile) {
    return "a museum data file: save it to a file first, or give it to import-imls -";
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
    return buildFromCsv(input.name, counted, input.opened.size / 2, outputPath, err,
                        CsvReadOptions{TextEncoding::kUtf8, options.showProgress});
  }
  return buildFromCsv(input.name, *input.counted, input.opened.size, outputPath, err,
                      CsvReadOptions{options.encoding, options.showProgress});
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
