#include "platform/devices/port_printer.h"

#include <string>

#include "platform/system/code_page.h"

namespace wayfarlex {

PortPrinter::PortPrinter(std::filesystem::path path, PrinterPort::Kind kind, Text text,
                         std::chrono::milliseconds timeout)
    : port_(std::move(path), kind, timeout), text_(text) {}

void PortPrinter::beginReport() { resume_.clear(); }

void PortPrinter::print(std::string_view bytes) {
  // The same statement printed again converts to the same text, so what is owed of it is found.
  std::string converted;
  std::string_view text = bytes;
  if (text_ == Text::kUtf8) {
    converted = printedTextToUtf8(bytes);
    text = converted;
  }
  std::string_view rest = resume_.remaining(text);
  size_t accepted = text.size() - rest.size();
  try {
    port_.write(rest, accepted, [this] { waiting(); });
  } catch (...) {
    // A quit signal heard while waiting too: the statement stays half sent either way.
    resume_.failed(text, accepted);
    throw;
  }
  resume_.clear();
}

void PortPrinter::endReport() { port_.close(); }

void PortPrinter::abandonReport() {
  resume_.clear();
  port_.close();
}

}  // namespace wayfarlex
