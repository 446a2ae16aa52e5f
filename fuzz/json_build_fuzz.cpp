// libFuzzer harness for the JSON sources: arbitrary bytes given to build, which reads JSON as
// GeoJSON or Overpass JSON by what it holds (the seeds are JSON). A build either writes a file
// that check passes, or fails with status 1 and leaves nothing behind; no input, however deep
// or broken, ends it any other way.
#include <cstdlib>
#include <sstream>

#include "fuzz/fuzz_files.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"

using namespace wayfarlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzz::scratchFolder();
  const std::filesystem::path input = folder / "in.json";
  const std::filesystem::path built = folder / "A.RL";
  std::filesystem::remove(built);
  fuzz::writeFile(input, data, size);
  std::ostringstream messages;
  const int status = data::buildCommand(input, built, messages);
  if (status != 0) {
    if (status != 1 || std::filesystem::exists(built)) std::abort();
    return 0;
  }
  std::ostringstream report;
  if (data::checkCommand(built, report) != 0) std::abort();
  return 0;
}
