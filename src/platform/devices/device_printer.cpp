#include "platform/devices/device_printer.h"

#include "platform/system/runtime_error.h"

namespace wayfarlex {

DevicePrinter::DevicePrinter(std::filesystem::path path, std::chrono::milliseconds timeout)
    : port_(std::move(path), PrinterPort::Kind::kDevice, timeout) {}

void DevicePrinter::beginReport() { resume_.clear(); }

void DevicePrinter::print(std::string_view bytes) {
  std::string_view rest = resume_.remaining(bytes);
  size_t accepted = bytes.size() - rest.size();
  try {
    port_.write(rest, accepted, [this] { waiting(); });
  } catch (...) {
    // A quit signal heard while waiting too: the statement stays half sent either way.
    resume_.failed(bytes, accepted);
    throw;
  }
  resume_.clear();
}

void DevicePrinter::endReport() { port_.close(); }

void DevicePrinter::abandonReport() {
  resume_.clear();
  port_.close();
}

std::string DevicePrinter::destination() const { return "the device " + port_.fullPath().string(); }

}  // namespace wayfarlex
