/*
 * Makes the sidecar of an existing data file. Its bytes are built whole in memory before the
 * output is opened, so a data file that cannot be read leaves an old sidecar untouched.
 */
#include "roamr-data/index_command.h"

#include <optional>
#include <system_error>
#include <vector>

#include "listing/listing_index.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/listing_decoding.h"
#include "roamr-data/output_file.h"

namespace wayfarlex::data {

int indexCommand(const std::filesystem::path& data, std::ostream& err) {
  std::optional<std::vector<uint8_t>> bytes;
  std::filesystem::path sidecar;
  try {
    const RandomFile file = openDataFile(data);
    bytes = listingIndexBytes(file);
    // Beside the file found, named after it as the program looks for it.
    sidecar = sidecarPathFor(file.path());
  } catch (const RuntimeError&) {
    // The error may come after the bytes were filled in; emptying them makes the check below
    // report it.
    bytes.reset();
  }
  if (!bytes) {
    err << data.string() << ": cannot read the data file for its sidecar\n";
    return 1;
  }
  try {
    OutputFile out(sidecar);
    out.write(*bytes);
    out.commit();
  } catch (const OutputRefused& refused) {
    // The message already names the target, so no path goes in front.
    err << refused.what() << "\n";
    return 1;
  } catch (const std::system_error& error) {
    err << sidecar.string() << ": cannot write the sidecar: " << error.code().message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace wayfarlex::data
