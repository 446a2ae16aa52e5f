#include "platform/devices/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

int fileErrorNumber(int errnoValue) {
  return errnoValue == ENOSPC || errnoValue == EDQUOT ? err::kOutOfPaper : err::kDeviceFault;
}

}  // namespace

FilePrinter::~FilePrinter() { close(); }

void FilePrinter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FilePrinter::beginReport() { resume_.clear(); }

void FilePrinter::print(std::string_view bytes) {
  std::string_view rest = resume_.remaining(bytes);
  size_t accepted = bytes.size() - rest.size();
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) {
      resume_.failed(bytes, accepted);
      throw RuntimeError(fileErrorNumber(errno));
    }
  }
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(n));
      accepted += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      const int error = n < 0 ? errno : ENOSPC;
      resume_.failed(bytes, accepted);
      throw RuntimeError(fileErrorNumber(error));
    }
  }
  resume_.clear();
}

void FilePrinter::endReport() { close(); }

void FilePrinter::abandonReport() {
  resume_.clear();
  close();
}

}  // namespace wayfarlex
