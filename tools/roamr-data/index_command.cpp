#include "roamr-data/index_command.h"

#include <cctype>
#include <optional>
#include <system_error>
#include <vector>

#include "listing/listing_index.h"
#include "roamr-data/output_file.h"

namespace wayfarlex::data {

std::filesystem::path sidecarPathFor(const std::filesystem::path& data) {
  const std::string name = data.filename().string();
  const bool small = !name.empty() && std::islower(static_cast<unsigned char>(name.back())) != 0;
  std::filesystem::path sidecar = data;
  sidecar.replace_filename(name + (small ? "x" : "X"));
  return sidecar;
}

int indexCommand(const std::filesystem::path& data, std::ostream& err) {
  const std::filesystem::path sidecar = sidecarPathFor(data);
  const std::optional<std::vector<uint8_t>> bytes = listingIndexBytes(data);
  if (!bytes) {
    err << data.string() << ": cannot read the data file for its sidecar\n";
    return 1;
  }
  try {
    OutputFile out(sidecar);
    out.write(*bytes);
    out.commit();
  } catch (const OutputRefused& refused) {
    err << refused.what() << "\n";
    return 1;
  } catch (const std::system_error& error) {
    err << sidecar.string() << ": cannot write the sidecar: " << error.code().message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace wayfarlex::data
