#include "platform/system/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wayfarlex {

std::string closeStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  const int flushError = errno;
  // Closing reports what a delayed write (a network file system) found.
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && closed) return {};
  const int error = !flushed ? flushError : closeError;
  return error != 0 ? std::strerror(error) : "write error";
}

}  // namespace wayfarlex
