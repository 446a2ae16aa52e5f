#include "platform/devices/device_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/runtime_error.h"

namespace wayfarlex {

int printerErrorForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
      return err::kOutOfPaper;
    case EIO:
      return err::kDeviceFault;
    case EAGAIN:
      return err::kDeviceTimeout;
    default:
      return err::kDeviceIoError;
  }
}

DevicePrinter::DevicePrinter(std::filesystem::path path, std::chrono::milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout) {}

DevicePrinter::~DevicePrinter() { close(); }

void DevicePrinter::beginReport() { resume_.clear(); }

void DevicePrinter::open() {
  if (fd_ >= 0) return;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw RuntimeError(printerErrorForErrno(errno));
}

void DevicePrinter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DevicePrinter::print(std::string_view bytes) {
  std::string_view rest = resume_.remaining(bytes);
  size_t accepted = bytes.size() - rest.size();
  const auto fail = [&](int number) {
    resume_.failed(bytes, accepted);
    throw RuntimeError(number);
  };
  try {
    open();
  } catch (const RuntimeError& error) {
    fail(error.number());
  }
  // A printer that takes data slowly is not late; one that takes nothing for `timeout_` is.
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(n));
      accepted += static_cast<size_t>(n);
      deadline = std::chrono::steady_clock::now() + timeout_;
      continue;
    }
    const int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      // Paper out and a fault are states of the printer that stays there; anything else (an
      // unplugged printer) is opened afresh on the retry, since a replugged printer is a new
      // device.
      if (error != ENOSPC && error != EIO) close();
      fail(printerErrorForErrno(error));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail(err::kDeviceTimeout);
    pollfd waiting{fd_, POLLOUT, 0};
    ::poll(&waiting, 1, static_cast<int>(left.count()) + 1);
  }
  resume_.clear();
}

void DevicePrinter::endReport() { close(); }

void DevicePrinter::abandonReport() {
  resume_.clear();
  close();
}

}  // namespace wayfarlex
