// libFuzzer harness for the JSON sources: arbitrary bytes as GeoJSON and as Overpass JSON. Each
// build either writes a file that dumps and checks cleanly, or fails with status 1 and leaves
// nothing behind; no input, however deep or broken, ends it any other way.
#include <cstdlib>
#include <sstream>

#include "fuzz/fuzz_files.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/sources/geojson/geojson_listings.h"
#include "roamr-data/sources/overpass/overpass_listings.h"

using namespace wayfarlex;

namespace {

template <typename Build>
void buildOnce(const uint8_t* data, size_t size, const std::filesystem::path& built, Build build) {
  std::filesystem::remove(built);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream messages;
  const int status = build(in, messages);
  if (status != 0) {
    if (status != 1 || std::filesystem::exists(built)) std::abort();
    return;
  }
  std::ostringstream report;
  if (data::checkCommand(built, report) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzz::scratchFolder();
  const std::filesystem::path built = folder / "A.RL";
  buildOnce(data, size, built, [&](std::istream& in, std::ostream& err) {
    return data::buildFromGeoJson("in.geojson", in, built, err);
  });
  buildOnce(data, size, built, [&](std::istream& in, std::ostream& err) {
    return data::buildFromOverpass("in.json", in, built, err);
  });
  return 0;
}
