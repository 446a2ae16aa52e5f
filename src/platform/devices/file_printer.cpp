/*
 * Ties PortPrinter to the file kind of port and to UTF-8 conversion; messages name the file's full
 * path.
 */
#include "platform/devices/file_printer.h"

namespace wayfarlex {

FilePrinter::FilePrinter(std::filesystem::path path, std::chrono::milliseconds timeout)
    : PortPrinter(std::move(path), PrinterPort::Kind::kFile, Text::kUtf8, timeout) {}

std::string FilePrinter::destination() const { return "the file " + port().fullPath().string(); }

}  // namespace wayfarlex
