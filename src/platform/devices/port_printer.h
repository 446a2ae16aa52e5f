#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "platform/devices/printer_port.h"
#include "platform/devices/statement_resume.h"
#include "platform/system/printer.h"

namespace wayfarlex {

// A printer that writes its report through a PrinterPort: a statement that fails part way is
// resumed where the port stopped, so nothing is lost or printed twice. The device and file
// printers differ only in the port's kind, the text they send and how they name themselves.
class PortPrinter : public Printer {
 public:
  // What the report's code page 850 bytes become on the way out.
  enum class Text { kCodePage850, kUtf8 };

  void beginReport() override;
  void print(std::string_view bytes) override;
  void endReport() override;
  void abandonReport() override;

 protected:
  PortPrinter(std::filesystem::path path, PrinterPort::Kind kind, Text text,
              std::chrono::milliseconds timeout);

  const PrinterPort& port() const { return port_; }

 private:
  PrinterPort port_;
  Text text_;
  StatementResume resume_;
};

}  // namespace wayfarlex
