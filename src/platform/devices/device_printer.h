#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "platform/devices/statement_resume.h"
#include "platform/system/printer.h"

namespace wayfarlex {

// A raw line printer device (/dev/usb/lp0, /dev/lp0), written without blocking so that a printer
// that stops taking data is a timeout rather than a hang. errno becomes the printer's error class:
// ENOSPC 27 (out of paper), EIO 25 (device fault), nothing taken for `timeout` 24 (timeout),
// anything else 57.
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::filesystem::path path,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;
  ~DevicePrinter() override;

  void beginReport() override;
  void print(std::string_view bytes) override;
  void endReport() override;
  void abandonReport() override;

 private:
  void open();
  void close();

  std::filesystem::path path_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
  StatementResume resume_;
};

// The printer's error number for an errno value of a printer device.
int printerErrorForErrno(int errnoValue);

}  // namespace wayfarlex
