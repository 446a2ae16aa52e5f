#include "roamr-data/commands/build_command.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "roamr-data/base/compressed_start.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_kind.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/listing_fields.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/listing_sink.h"
#include "roamr-data/files/input_overwrite.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/sources/csv/csv_build.h"
#include "roamr-data/sources/geojson/geojson_listings.h"
#include "roamr-data/sources/imls/imls_import.h"
#include "roamr-data/sources/osm/osm_import.h"
#include "roamr-data/sources/overpass/overpass_listings.h"

namespace wayfarlex::data {
namespace {

// Why an input cannot be built, in one line after its name; empty when it can.
std::string problemOf(const std::filesystem::path& path, const DetectedInput& detected) {
  if (std::optional<std::string> refusal = refusalOf(detected.kind)) return *refusal;
  if (detected.form != TextForm::kUtf8 && detected.kind != InputKind::kDelimitedText) {
    return std::string(kindName(detected.kind)) + " in UTF-16: save it as UTF-8 and build that";
  }
  // What a compressed file holds, when it can be opened again by name (the OpenStreetMap
  // reader says why it cannot read standard input or a FIFO).
  if ((detected.kind == InputKind::kGzip || detected.kind == InputKind::kBzip2) &&
      std::filesystem::is_regular_file(path)) {
    // Nothing to be read (a damaged file) is the OpenStreetMap reader's to tell.
    const InputKind inner = detectInput(decompressedStart(path, detected.kind)).kind;
    if (inner != InputKind::kOsmXml && inner != InputKind::kEmpty) {
      return std::string(kindName(detected.kind)) + " of " + std::string(kindName(inner)) +
             ": build reads only OpenStreetMap XML compressed; decompress it (" +
             (detected.kind == InputKind::kGzip ? "gunzip" : "bunzip2") + ") and build that";
    }
  }
  return {};
}

// The readers of one build, each kept from one input to the next of its kind.
class BuildInputs {
 public:
  BuildInputs(ListingSink& sink, ImportSummary& summary, std::ostream& err,
              const BuildOptions& options, std::string output)
      : sink_(sink),
        summary_(summary),
        err_(err),
        options_(options),
        output_(std::move(output)),
        osm_(sink, summary, err, options.showProgress),
        imls_(sink, summary, err, options.showProgress) {}

  // False, with the reason on `err`, when the input cannot be read or holds a fault. Each input
  // goes to the reader of what its first bytes hold, whatever its name.
  bool read(const std::filesystem::path& path) {
    sink_.startInput();
    const std::string name = inputName(path);
    const OpenedInput opened = openInput(path);
    if (!opened.problem.empty()) {
      err_ << kTool << opened.problem << '\n';
      return false;
    }
    try {
      CountingInput counted(*opened.stream->rdbuf());
      const DetectedInput detected = detectInput(counted.start());
      // Bytes that say nothing of their own, named as OpenStreetMap: its reader says what is
      // wrong with them.
      if (isOsmPath(path) &&
          (detected.kind == InputKind::kDelimitedText || detected.kind == InputKind::kBinary ||
           detected.kind == InputKind::kEmpty)) {
        return osm_.read(path);
      }
      if (const std::string problem = problemOf(path, detected); !problem.empty()) {
        err_ << kTool << name << ": " << problem << '\n';
        return false;
      }
      std::istream in(&counted);
      switch (detected.kind) {
        case InputKind::kOsmXml:
        case InputKind::kOsmPbf:
        case InputKind::kGzip:
        case InputKind::kBzip2:
          // Read more than once, by name.
          return osm_.read(path);
        case InputKind::kMuseumFile:
          return imls_.read(name, counted, opened.size);
        case InputKind::kGeoJson:
        case InputKind::kGeoJsonSequence:
          return readGeoJson(name, in, sink_, summary_, err_, output_);
        case InputKind::kOverpassJson:
          return readOverpass(name, in, sink_, summary_, err_, output_);
        default:
          return readCsv(name, counted, opened.size, sink_, summary_, err_,
                         CsvReadOptions{options_.encoding, options_.showProgress, output_});
      }
    } catch (const std::ios_base::failure& failure) {
      err_ << kTool << name << ": cannot read: " << readFailureReason(failure) << '\n';
      return false;
    }
  }

 private:
  ListingSink& sink_;
  ImportSummary& summary_;
  std::ostream& err_;
  const BuildOptions& options_;
  std::string output_;
  OsmFiles osm_;
  ImlsFiles imls_;
};

// The listings of a build in the file being written.
class DataFileStore : public ListingStore {
 public:
  explicit DataFileStore(ListingFileWriter& output) : output_(output) {}

  void append(const ListingFields& fields) override {
    encode(fields);
    output_.write(bytes_);
  }
  ListingFields read(int64_t index) override {
    output_.read(index, bytes_);
    ListingFields fields;
    decodeListing(ListingBytes(bytes_), fields, bad_);
    return fields;
  }
  void replace(int64_t index, const ListingFields& fields) override {
    encode(fields);
    output_.rewrite(index, bytes_);
  }

 private:
  void encode(const ListingFields& fields) {
    if (!encodeListingFields(bytes_, fields)) {
      throw std::logic_error("a composed listing does not fit the file");
    }
  }

  ListingFileWriter& output_;
  std::array<uint8_t, kBlockSize> bytes_{};
  std::vector<BadBytes> bad_;
};

}  // namespace

int buildCommand(std::span<const std::filesystem::path> inputs,
                 const std::filesystem::path& outputPath, std::ostream& err,
                 const BuildOptions& options, ImportSummary* summaryOut) {
  // Both before any input is opened: nothing is read, and nothing changes.
  if (const std::optional<std::string> refusal =
          overwrittenInput(outputPath, inputs, OutputSidecar::kWritten)) {
    err << kTool << *refusal << '\n';
    return kOverwriteStatus;
  }
  // No input is opened before all are known to be files: a FIFO would wait for a writer, and
  // one named as an OpenStreetMap file says why that reader needs a regular file.
  for (const std::filesystem::path& input : inputs) {
    if (const std::optional<std::string> refusal =
            isOsmPath(input) ? osmInputRefusal(input) : inputFileRefusal(input)) {
      err << kTool << *refusal << '\n';
      return 1;
    }
  }
  try {
    ListingFileWriter output(outputPath);
    ImportSummary summary;
    DataFileStore store(output);
    ListingSink sink(store, summary, inputs.size() > 1);
    BuildInputs readers(sink, summary, err, options, outputPath.string());
    for (const std::filesystem::path& input : inputs) {
      // The output, if begun, is removed on the way out.
      if (!readers.read(input)) return 1;
    }
    sink.finish();
    summary.print(err, outputPath.string());
    if (summaryOut != nullptr) *summaryOut = summary;
    return output.commit(err) ? 0 : 1;
  } catch (const std::system_error& error) {
    // A write that failed, or a character set the system cannot convert: what() names it.
    err << kTool << error.what() << '\n';
    return 1;
  } catch (const std::runtime_error& e) {
    err << kTool << e.what() << '\n';
    return 1;
  }
}

int buildCommand(const std::filesystem::path& input, const std::filesystem::path& outputPath,
                 std::ostream& err, const BuildOptions& options) {
  return buildCommand(std::span<const std::filesystem::path>(&input, 1), outputPath, err, options);
}

}  // namespace wayfarlex::data
