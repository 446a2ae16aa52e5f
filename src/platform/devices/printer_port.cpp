#include "platform/devices/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr std::chrono::milliseconds kSlice{Printer::kWaitSliceMs};

// While it lives, a write to a pipe whose reader has gone fails with EPIPE instead of ending the
// program: SIGPIPE is held back in this thread and, when the write raised it, taken away again.
// A SIGPIPE that was pending before stays pending.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    wasPending_ = pipePending();
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeHeld() {
    if (!wasPending_ && pipePending()) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  static bool pipePending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t pipe_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

// What a file printer will not write into, or nullptr for a regular file or a FIFO.
const char* refusedKind(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
  return "not a regular file";
}

bool isFifo(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

void runWaiting(const Printer::Waiting& waiting) {
  if (waiting) waiting();
}

}  // namespace

int printerErrorForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
      return err::kOutOfPaper;
    case EIO:
    case EPIPE:
    case ENODEV:
    case ENXIO:
      return err::kDeviceFault;
    case EAGAIN:
      return err::kDeviceTimeout;
    default:
      return err::kDeviceIoError;
  }
}

PrinterPort::PrinterPort(std::filesystem::path path, Kind kind, std::chrono::milliseconds timeout)
    : path_(std::move(path)), kind_(kind), timeout_(timeout) {}

PrinterPort::~PrinterPort() { close(); }

void PrinterPort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::filesystem::path PrinterPort::fullPath() const {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path_, error).lexically_normal();
  return error ? path_ : full;
}

std::string PrinterPort::named(std::string_view what) const {
  return path_.string() + " " + std::string(what);
}

void PrinterPort::open(Clock::time_point deadline, const Printer::Waiting& waiting) {
  const bool file = kind_ == Kind::kFile;
  if (file) {
    // Looked at before it is opened: opening a device can already do something to it.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
      if (const char* kind = refusedKind(info.st_mode)) {
        throw RuntimeError(err::kDeviceFault, named("is " + std::string(kind) + ", not a file"));
      }
    }
  }
  const int flags =
      O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (file ? O_CREAT | O_APPEND | O_NOFOLLOW : 0);
  for (;;) {
    const int fd = ::open(path_.c_str(), flags, 0666);
    if (fd >= 0) {
      fd_ = fd;
      break;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (error != ENXIO || !isFifo(path_)) openFailed(error);
    // A FIFO that nobody has opened for reading: waited for as a printer that takes nothing.
    const Clock::time_point now = Clock::now();
    if (now >= deadline) throw RuntimeError(err::kDeviceTimeout, named("has no reader"));
    runWaiting(waiting);
    std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, deadline - now));
  }
  if (file) {
    // What was opened, in case the path changed after it was looked at.
    struct stat info {};
    const char* kind = ::fstat(fd_, &info) == 0 ? refusedKind(info.st_mode) : "not readable";
    if (kind != nullptr) {
      close();
      throw RuntimeError(err::kDeviceFault, named("is " + std::string(kind) + ", not a file"));
    }
  }
}

void PrinterPort::openFailed(int errnoValue) {
  if (kind_ == Kind::kFile && (errnoValue == ENOSPC || errnoValue == EDQUOT)) {
    throw RuntimeError(err::kOutOfPaper, named("cannot be made: the disk is full"));
  }
  if (kind_ == Kind::kFile && errnoValue == ELOOP) {
    throw RuntimeError(err::kDeviceFault, named("is a symbolic link, not a file"));
  }
  // Running out of descriptors or memory is nothing the user can mend at the printer.
  if (errnoValue == EMFILE || errnoValue == ENFILE || errnoValue == ENOMEM) {
    throw RuntimeError(err::kDeviceIoError);
  }
  // Missing (a printer unplugged, a folder not made), not allowed, not there: mended by the user.
  throw RuntimeError(err::kDeviceFault,
                     named(std::string("cannot be opened: ") + std::strerror(errnoValue)));
}

void PrinterPort::writeFailed(int errnoValue) {
  const bool full = errnoValue == ENOSPC || (kind_ == Kind::kFile && errnoValue == EDQUOT);
  // Paper out and a fault are states of a device that stays there; anything else (an unplugged
  // printer, a reader gone) is opened afresh on the retry, since what comes back is new.
  if (!full && errnoValue != EIO) close();
  if (full) throw RuntimeError(err::kOutOfPaper);
  if (errnoValue == EPIPE) {
    throw RuntimeError(err::kDeviceFault, "the reader of " + named("went away"));
  }
  const int number = kind_ == Kind::kFile ? err::kDeviceFault : printerErrorForErrno(errnoValue);
  if (number != err::kDeviceFault) throw RuntimeError(number);
  throw RuntimeError(number, named(std::string("cannot be written: ") + std::strerror(errnoValue)));
}

void PrinterPort::waitWritable(Clock::time_point deadline, const Printer::Waiting& waiting) const {
  for (;;) {
    // First of all, so that the screen shows what is being printed while the wait lasts.
    runWaiting(waiting);
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return;
    const auto slice = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<Clock::duration>(kSlice, deadline - now));
    pollfd port{fd_, POLLOUT, 0};
    if (::poll(&port, 1, static_cast<int>(slice.count())) > 0) return;
  }
}

void PrinterPort::write(std::string_view& rest, size_t& accepted, const Printer::Waiting& waiting) {
  // A destination that takes data slowly is not late; one that takes nothing for `timeout_` is.
  Clock::time_point deadline = Clock::now() + timeout_;
  if (fd_ < 0) open(deadline, waiting);
  while (!rest.empty()) {
    ssize_t n = 0;
    int error = 0;
    {
      const BrokenPipeHeld held;
      n = ::write(fd_, rest.data(), rest.size());
      error = n < 0 ? errno : EAGAIN;
    }
    if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(n));
      accepted += static_cast<size_t>(n);
      deadline = Clock::now() + timeout_;
      continue;
    }
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) writeFailed(error);
    if (Clock::now() >= deadline) {
      const bool seconds = timeout_.count() % 1000 == 0;
      const std::string span = seconds ? std::to_string(timeout_.count() / 1000) + " s"
                                       : std::to_string(timeout_.count()) + " ms";
      throw RuntimeError(err::kDeviceTimeout, named("took nothing for " + span));
    }
    waitWritable(deadline, waiting);
  }
}

}  // namespace wayfarlex
