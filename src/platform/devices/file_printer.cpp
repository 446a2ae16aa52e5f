#include "platform/devices/file_printer.h"

#include "platform/system/code_page.h"

namespace wayfarlex {

FilePrinter::FilePrinter(std::filesystem::path path, std::chrono::milliseconds timeout)
    : port_(std::move(path), PrinterPort::Kind::kFile, timeout) {}

void FilePrinter::beginReport() { resume_.clear(); }

void FilePrinter::print(std::string_view bytes) {
  // The same statement printed again converts to the same text, so what is owed of it is found.
  const std::string text = printedTextToUtf8(bytes);
  std::string_view rest = resume_.remaining(text);
  size_t accepted = text.size() - rest.size();
  try {
    port_.write(rest, accepted, [this] { waiting(); });
  } catch (...) {
    resume_.failed(text, accepted);
    throw;
  }
  resume_.clear();
}

void FilePrinter::endReport() { port_.close(); }

void FilePrinter::abandonReport() {
  resume_.clear();
  port_.close();
}

std::string FilePrinter::destination() const { return "the file " + port_.fullPath().string(); }

}  // namespace wayfarlex
