#include "platform/system/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace wayfarlex {

int openUnnamedFile(const std::filesystem::path& folder) {
  std::filesystem::path where = folder;
  if (where.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    where = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  }
#ifdef O_TMPFILE
  const int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Only a file system without O_TMPFILE is worth the named way; other errors are the folder's.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
  std::string pattern = (where / ".wayfarlex-scratch.XXXXXX").string();
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) return -1;
  ::unlink(pattern.c_str());
  return named;
}

}  // namespace wayfarlex
