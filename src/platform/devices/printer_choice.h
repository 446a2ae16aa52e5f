#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices/cups_printer.h"
#include "platform/system/printer.h"

namespace wayfarlex {

enum class PrinterKind { kCups, kDevice, kFile };

// Where the report goes: `cups` or `cups:QUEUE`, `device:PATH`, `file:PATH`.
struct PrinterChoice {
  PrinterKind kind = PrinterKind::kFile;
  std::string target;  // the queue (empty: the default destination) or the path
  friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// The file the report goes to when no printer is named and CUPS has no default destination,
// in the current directory.
inline constexpr std::string_view kFallbackPrintFile = "ROAMR.PRN";

// nullopt for a text that is none of the forms above (or names no path).
std::optional<PrinterChoice> parsePrinterChoice(std::string_view text);
// Why parsePrinterChoice refused `text`, to follow it in a message: a known form with nothing
// after its colon says what it lacks, anything else lists the forms.
std::string printerChoiceProblem(std::string_view text);

std::unique_ptr<Printer> makePrinter(const PrinterChoice& choice);

// With no printer named: each report goes to the CUPS default destination when libcups (from
// `cupsLibrary`) loads and a scheduler answers with one as the report begins, else to ROAMR.PRN
// in the current directory.
std::unique_ptr<Printer> makeDefaultPrinter(const std::string& cupsLibrary = kCupsLibrary);

}  // namespace wayfarlex
