#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/devices/port_printer.h"

namespace wayfarlex {

// A raw line printer device (/dev/usb/lp0, /dev/lp0, or a pipe to a program that prints),
// written in code page 850, the code page of such a printer, and without blocking (PrinterPort):
// ENOSPC is 27 (out of paper); a missing or unopenable device, EIO, a reader gone from a pipe 25
// (device fault); nothing taken for `timeout` 24 (timeout); anything else 57.
class DevicePrinter : public PortPrinter {
 public:
  explicit DevicePrinter(std::filesystem::path path,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

  std::string destination() const override;
};

}  // namespace wayfarlex
