// libFuzzer harness for the museum import: arbitrary bytes as a Museum Universe Data File (or,
// without its header, a listing CSV), given to build. The import ends with a status; what it writes
// is one listing per row it counts as written, and every listing it writes passes check.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "listing/listing_record.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/compose/import_summary.h"

using namespace wayfarlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzz::scratchFolder();
  const std::filesystem::path input = folder / "museums.csv";
  const std::filesystem::path output = folder / "ROAMR.RL";
  std::filesystem::remove(output);
  fuzz::writeFile(input, data, size);
  std::ostringstream messages;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {input};
  const int status = data::buildCommand(inputs, output, messages, {}, &summary);
  if (status != 0) {
    if (status != 1 || std::filesystem::exists(output)) std::abort();
    return 0;
  }
  if (std::filesystem::file_size(output) != static_cast<uint64_t>(summary.written()) * kBlockSize) {
    std::abort();
  }
  // A problem in a listing names it; too few listings for the program is no fault of the import,
  // and nor is a warning (long texts carried into the description may run past its second line).
  std::ostringstream report;
  data::checkCommand(output, report);
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": listing ") != std::string::npos &&
        line.find(": warning: ") == std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
