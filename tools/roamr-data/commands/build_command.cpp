#include "roamr-data/commands/build_command.h"

#include <stdexcept>
#include <system_error>

#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/sources/csv/csv_build.h"
#include "roamr-data/sources/geojson/geojson_listings.h"

namespace wayfarlex::data {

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
    return buildFromCsv(csv, counted, opened.size, outputPath, err,
                        CsvReadOptions{options.encoding, options.showProgress});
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
