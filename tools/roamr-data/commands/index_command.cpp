#include "roamr-data/commands/index_command.h"

#include <optional>
#include <system_error>
#include <vector>

#include "listing/listing_index.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {

int indexCommand(const std::filesystem::path& data, std::ostream& err, bool showProgress) {
  std::optional<std::vector<uint8_t>> bytes;
  std::filesystem::path sidecar;
  try {
    const RandomFile file = openDataFile(data);
    const int32_t listings = listingCountForLength(file.lengthBytes());
    ProgressLine progress(err, showProgress, data.string(), static_cast<uint64_t>(listings));
    bytes = listingIndexBytes(
        file, [&progress](int32_t read) { progress.advance(static_cast<uint64_t>(read), read); });
    // Beside the file found, named after it as the program looks for it.
    sidecar = sidecarPathFor(file.path());
  } catch (const RuntimeError& e) {
    err << kTool << data.string() << ": cannot read: " << readFailureText(data, e) << '\n';
    return 1;
  }
  if (!bytes) {
    err << kTool << data.string() << ": cannot read the data file for its sidecar\n";
    return 1;
  }
  try {
    OutputFile out(sidecar);
    out.write(*bytes);
    out.commit();
  } catch (const OutputRefused& refused) {
    err << kTool << refused.what() << "\n";
    return 1;
  } catch (const std::system_error& error) {
    err << kTool << sidecar.string() << ": cannot write the sidecar: " << error.code().message()
        << "\n";
    return 1;
  }
  return 0;
}

}  // namespace wayfarlex::data
