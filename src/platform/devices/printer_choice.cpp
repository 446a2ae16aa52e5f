/*
 * Turns a printer setting into a printer: the text is parsed into a kind and a target, and the
 * matching object is built from them. With no setting, a wrapper picks the CUPS default queue or
 * the fallback file at each beginReport() and forwards printing to the printer it holds.
 */
#include "platform/devices/printer_choice.h"

#include "platform/devices/cups_printer.h"
#include "platform/devices/device_printer.h"
#include "platform/devices/file_printer.h"

namespace wayfarlex {
namespace {

// Chooses where each report goes as it begins, so that a scheduler started (or stopped) while
// the program runs is noticed, and the program starts without asking one.
class DefaultPrinter : public Printer {
 public:
  explicit DefaultPrinter(std::string cupsLibrary) : cupsLibrary_(std::move(cupsLibrary)) {}
  void beginReport() override {
    const bool cups = cupsDefaultDestination(kDefaultDestinationAnswer, cupsLibrary_).has_value();
    const PrinterKind kind = cups ? PrinterKind::kCups : PrinterKind::kFile;
    // The same printer is kept while the kind stays the same; a change of kind destroys the old
    // one before the new report begins.
    if (!chosen_ || kind != kind_) {
      kind_ = kind;
      if (cups) {
        // Built here because makePrinter() has no way to pass on cupsLibrary_.
        chosen_ = std::make_unique<CupsPrinter>(std::string(), CupsTimings{}, cupsLibrary_);
      } else {
        chosen_ = makePrinter({PrinterKind::kFile, std::string(kFallbackPrintFile)});
      }
      // The callback may have been set before this printer existed, so it is handed over before
      // the report begins.
      chosen_->setWaiting(waiting_);
    }
    chosen_->beginReport();
  }
  void setWaiting(Waiting waiting) override {
    waiting_ = std::move(waiting);
    if (chosen_) chosen_->setWaiting(waiting_);
  }
  std::string destination() const override { return chosen_ ? chosen_->destination() : ""; }
  void print(std::string_view bytes) override { current().print(bytes); }
  void endReport() override { current().endReport(); }
  void abandonReport() override {
    if (chosen_) chosen_->abandonReport();
  }

 private:
  Printer& current() {
    // After this chosen_ is set, so the dereference below holds; endReport() on its own gets here
    // too, while abandonReport() chooses nothing.
    if (!chosen_) beginReport();  // a statement without a report begun still goes somewhere
    return *chosen_;
  }
  std::string cupsLibrary_;
  PrinterKind kind_ = PrinterKind::kFile;
  std::unique_ptr<Printer> chosen_;
  Waiting waiting_;
};

}  // namespace

std::optional<PrinterChoice> parsePrinterChoice(std::string_view text) {
  if (text == "cups") return PrinterChoice{PrinterKind::kCups, {}};
  // Only the first colon splits: "file:a:b" gives the path "a:b", while "file:" is refused for its
  // empty target.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  std::string target(text.substr(colon + 1));
  if (scheme == "cups") return PrinterChoice{PrinterKind::kCups, std::move(target)};
  if (scheme == "device") return PrinterChoice{PrinterKind::kDevice, std::move(target)};
  if (scheme == "file") return PrinterChoice{PrinterKind::kFile, std::move(target)};
  return std::nullopt;
}

std::string printerChoiceProblem(std::string_view text) {
  if (text == "cups:") return "needs a queue name (cups alone is the default destination)";
  if (text == "device:" || text == "file:") {
    return "needs a path, as in " + std::string(text) + "PATH";
  }
  return "is not cups, cups:QUEUE, device:PATH or file:PATH";
}

std::unique_ptr<Printer> makePrinter(const PrinterChoice& choice) {
  switch (choice.kind) {
    case PrinterKind::kCups:
      return std::make_unique<CupsPrinter>(choice.target);
    case PrinterKind::kDevice:
      return std::make_unique<DevicePrinter>(choice.target);
    case PrinterKind::kFile:
      // Leaves the switch so that every path through the function returns a printer.
      break;
  }
  return std::make_unique<FilePrinter>(choice.target);
}

}  // namespace wayfarlex

namespace wayfarlex {

std::unique_ptr<Printer> makeDefaultPrinter(const std::string& cupsLibrary) {
  return std::make_unique<DefaultPrinter>(cupsLibrary);
}

}  // namespace wayfarlex
