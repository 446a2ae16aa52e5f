#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/devices/port_printer.h"

namespace wayfarlex {

// The report appended to a file (created when missing) as UTF-8 text, so that a pager, an editor
// or a spooler reads its accents. A full disk is "Out of paper" (27): free some space and the
// report goes on where it stopped. A file that cannot be opened or written, a symbolic link, a
// folder or a device at the path is a device fault (25) that names the reason. A FIFO is written
// as a pipe printer is: a reader that takes nothing for `timeout` is a device timeout (24).
class FilePrinter : public PortPrinter {
 public:
  explicit FilePrinter(std::filesystem::path path,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

  const std::filesystem::path& path() const { return port().path(); }

  std::string destination() const override;
};

}  // namespace wayfarlex
