#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system/printer.h"

namespace wayfarlex {

// Where a byte-stream printer's statements go: a printer device, or a file (a FIFO too). It is
// opened and written without ever blocking, so that a destination that takes nothing for
// `timeout` is a device timeout (24) and the program stays responsive meanwhile: the printer's
// waiting callback runs every slice of a wait. A reader of a pipe that goes away is a device fault
// (25), not the end of the program; the port opens afresh on the next write, once a reader is back.
//
// A device that is missing or cannot be opened is a fault (25) the user can mend at the printer,
// as is a pipe whose reader went away; a FIFO nobody opens for reading is a timeout. A file must be
// a regular file or a FIFO: a symbolic link, a folder or a device is refused with a fault that
// names the reason, and a new file is made with 0666 less the umask.
class PrinterPort {
 public:
  enum class Kind { kDevice, kFile };
  PrinterPort(std::filesystem::path path, Kind kind, std::chrono::milliseconds timeout);
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;
  ~PrinterPort();

  // Sends `rest`, removing from its front what the destination takes and adding that to
  // `accepted`, until it is empty; throws the printer's RuntimeError, leaving both where the
  // destination stopped. Silence is counted from the last byte taken.
  void write(std::string_view& rest, size_t& accepted, const Printer::Waiting& waiting);
  void close();
  const std::filesystem::path& path() const { return path_; }
  // The path in full, as the user needs it once the program has ended, wherever the shell is.
  std::filesystem::path fullPath() const;

 private:
  using Clock = std::chrono::steady_clock;
  void open(Clock::time_point deadline, const Printer::Waiting& waiting);
  [[noreturn]] void openFailed(int errnoValue);
  [[noreturn]] void writeFailed(int errnoValue);
  // Waits for the descriptor to take data (or for `deadline`), a slice at a time.
  void waitWritable(Clock::time_point deadline, const Printer::Waiting& waiting) const;
  std::string named(std::string_view what) const;

  std::filesystem::path path_;
  Kind kind_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
};

// The printer's error number for an errno value of a write to a printer device: ENOSPC 27, EIO,
// EPIPE, ENODEV and ENXIO 25, EAGAIN 24, anything else 57.
int printerErrorForErrno(int errnoValue);

}  // namespace wayfarlex
