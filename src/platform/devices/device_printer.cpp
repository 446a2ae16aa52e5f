/*
 * Sends report bytes unconverted to a device path; PortPrinter does the opening, writing and
 * resuming, and messages give the full path.
 */
#include "platform/devices/device_printer.h"

namespace wayfarlex {

DevicePrinter::DevicePrinter(std::filesystem::path path, std::chrono::milliseconds timeout)
    : PortPrinter(std::move(path), PrinterPort::Kind::kDevice, Text::kCodePage850, timeout) {}

std::string DevicePrinter::destination() const {
  return "the device " + port().fullPath().string();
}

}  // namespace wayfarlex
