#include "roamr-data/index_command.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "listing/listing_index.h"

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
  errno = 0;
  if (!writeListingIndex(data, sidecar)) {
    err << sidecar.string() << ": cannot write the sidecar of " << data.string() << ": "
        << std::strerror(errno != 0 ? errno : EIO) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace wayfarlex::data
