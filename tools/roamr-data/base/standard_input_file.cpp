/*
 * Gives standard input a path that can be opened and read at any offset. A regular file is reached
 * through its own descriptor; anything else, such as a pipe, is read to its end into a temporary
 * file before the constructor returns. The path names the copy by descriptor number, so it must be
 * opened while this object lives.
 */
#include "roamr-data/base/standard_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system/random_file.h"
#include "platform/system/runtime_error.h"
#include "platform/system/unnamed_file.h"

namespace wayfarlex::data {
namespace {

[[noreturn]] void fail(int error) { throw RuntimeError(runtimeErrorForErrno(error)); }

// Standard input's copy, where a temporary file goes.
int unnamedTemporary() {
  const int fd = openUnnamedFile({});
  if (fd < 0) fail(errno);
  return fd;
}

}  // namespace

StandardInputFile::StandardInputFile() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) fail(errno);
  if (S_ISREG(info.st_mode)) {
    path_ = "/proc/self/fd/0";
    return;
  }
  copy_ = unnamedTemporary();
  std::array<char, size_t{1} << 16> block{};
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // errno is saved first because close may overwrite it. The copy is closed here because the
      // destructor does not run when the constructor throws.
      const int error = errno;
      ::close(copy_);
      fail(error);
    }
    // write may take fewer bytes than asked, so the rest is offered again.
    for (ssize_t written = 0; written < got;) {
      const ssize_t put =
          ::write(copy_, block.data() + written, static_cast<size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        const int error = errno;
        ::close(copy_);
        fail(error);
      }
      written += put;
    }
  }
  path_ = "/proc/self/fd/" + std::to_string(copy_);
}

StandardInputFile::~StandardInputFile() {
  if (copy_ >= 0) ::close(copy_);
}

}  // namespace wayfarlex::data
