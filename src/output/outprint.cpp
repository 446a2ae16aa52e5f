#include "output/outprint.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/fatal_error_screen.h"
#include "app/printer_problem_box.h"
#include "listing/data_file.h"
#include "listing/listing_record.h"
#include "output/listing_text.h"
#include "output/report_screen.h"
#include "output/vendor_notice.h"
#include "platform/screen/text_format.h"
#include "query/search_words.h"

namespace wayfarlex {
namespace {

constexpr int kListingsPerPage = 3;
constexpr int kLinesPerListing = 17;
constexpr int kRuleWidth = 76;
constexpr std::string_view kTitle = "WAYFARLEX POINTS OF INTEREST";
constexpr std::string_view kLineEnd = "\r\n";

enum class ReportStatus { kOk, kPrintEverythingAbort, kEscPrint, kAbort, kPrinterFixed, kFatal };

// Leaves the report's steps when the user gives up in the printer box.
struct ReportAbandoned {};

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The printer job of one report: begun before the first header, ended once the report is
// printed, and cancelled on every other way out, the end of the program by a signal too.
class PrintJob {
 public:
  explicit PrintJob(Printer& printer) : printer_(printer) {}
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  ~PrintJob() {
    abandon();
    printer_.setWaiting({});
  }

  // While the printer waits for its device, `waiting` runs every slice of the wait.
  void begin(Printer::Waiting waiting) {
    printer_.setWaiting(std::move(waiting));
    printer_.beginReport();
    open_ = true;
  }
  // A printer may still fail here (a spooler that watches the job print): the job stays open,
  // so that giving up in the printer box still cancels it.
  void end() {
    printer_.endReport();
    open_ = false;
  }
  void abandon() noexcept {
    if (!open_) return;
    open_ = false;
    try {
      printer_.abandonReport();
    } catch (...) {
      // Cancelling is the last thing done with this job; a printer that cannot cancel has
      // nothing more to be told.
    }
  }

 private:
  Printer& printer_;
  bool open_ = false;
};

// One run of the report: its status, page count and the listing being printed live only this
// long; every run starts again at page 1.
class Report {
 public:
  explicit Report(App& app)
      : app_(app), state_(app.state), words_(describeSearch(app.state)), job_(app.printer) {}
  void run();

 private:
  bool printsEverything() const;
  void printListings();
  void header();
  void listing();
  void footer();
  void field(const FieldSlot& slot);
  void line(std::string_view text);
  template <class Action>
  void untilPrinted(const Action& action);
  [[noreturn]] void abandoned();
  [[noreturn]] void failed(int errorNumber);

  App& app_;
  SharedState& state_;
  const SearchWords words_;
  ReportStatus status_ = ReportStatus::kOk;
  int pageNumber_ = 1;
  int listingsOnPage_ = 0;
  PrintJob job_;
  std::array<uint8_t, kBlockSize> record_{};
  std::string statement_;
  bool destinationNoted_ = false;
};

// All of the country with all subjects would print the whole data file. A name search selected
// by name alone, whatever the last geography search had chosen, so it is never refused.
bool Report::printsEverything() const { return words_.geography && words_.geography->everything; }

void Report::run() {
  state_.ErrorLocation = "OUTPRINT-other";
  // No form is showing: the report owns the text screen until it shows the search-type menu.
  app_.runtime.screenHide();
  try {
    if (printsEverything()) {
      status_ = ReportStatus::kPrintEverythingAbort;
      playSiren(app_.speaker);
      app_.runtime.messageBox(
          "All of U.S.A. and All Subjects\r\nwould print everything.\r\n\r\n"
          "   PLEASE SELECT AGAIN.");
    } else {
      drawReportScreen(app_.runtime.text(), state_);
      app_.runtime.present(true);
      printListings();
      app_.closeAllFiles();
      if (status_ != ReportStatus::kEscPrint) {
        // The last page is filled to the height of three listings, so that its footer stands
        // where every other page has it.
        const int emptyLines = (kListingsPerPage - listingsOnPage_ - 1) * kLinesPerListing;
        for (int k = 0; k < emptyLines; ++k) line("");
        footer();
      }
      untilPrinted([this] { job_.end(); });
    }
  } catch (const ReportAbandoned&) {
    abandoned();
  } catch (const RuntimeError& error) {
    failed(error.number());
  } catch (const std::bad_alloc&) {
    failed(err::kOutOfMemory);
  }
  app_.closeAllFiles();
  app_.captureCtrlS(false);
  app_.runtime.screenShow();
  app_.show(FormId::kOptions);
}

void Report::printListings() {
  app_.captureCtrlS(true);
  const RandomFile& file = openDataFile(app_.files);
  // A printer slow to take a line keeps the progress screen current meanwhile, and a quit signal
  // ends the program then too; keys wait for the poll between listings.
  job_.begin([this] { app_.runtime.keepCurrent(); });
  state_.RecNum = 0;
  state_.MatchNumber = 0;
  listingsOnPage_ = 0;
  pageNumber_ = 1;
  header();
  for (;;) {
    ++state_.RecNum;
    if (state_.RecNum > state_.LastMatch) return;
    if (state_.RecNum >= static_cast<int32_t>(state_.MatchList.size())) {
      throw RuntimeError(err::kSubscriptOutOfRange);
    }
    if (state_.MatchList[static_cast<size_t>(state_.RecNum)] != SharedState::kSelected) continue;
    file.readRecord(state_.RecNum, record_, kStoredBlank);
    ++state_.MatchNumber;
    listing();
    if (state_.RecNum == state_.LastMatch) return;
    if (++listingsOnPage_ == kListingsPerPage) {
      footer();
      header();
    }
    // Between listings Esc stops the report; any other key is dropped.
    if (std::optional<Key> key = app_.runtime.inkey(); key && key->ch() == 27) {
      app_.closeAllFiles();
      status_ = ReportStatus::kEscPrint;
      return;
    }
  }
}

void Report::header() {
  std::string title(23, ' ');
  title += kTitle;
  title.resize(69, ' ');
  title += "Page ";
  // The page number keeps its sign position but not the trailing blank of a printed number.
  title += withoutTrailingBlanks(numberText(pageNumber_));
  line(title);
  line("    Selected with: " + words_.selectedWith);
  // A name search has no subjects: the line keeps its leading blanks, so every page keeps its
  // height.
  std::string subjects(19, ' ');
  if (words_.geography) {
    for (const std::string& subject : words_.geography->subjectsUsed) {
      subjects += subject;
      subjects += ' ';
    }
  }
  line(subjects);
  line(std::string(kRuleWidth, '='));
}

void Report::listing() {
  showPrintingLine(app_.runtime.text(), state_.MatchNumber, state_.MatchCount);
  field(field::kPlaceName);
  field(field::kStreetAddress);
  line(cityLine(state_, ListingBytes(record_)));
  for (int k = 1; k <= field::kDescLinesBeforeBlank; ++k) field(field::descLine(k));
  line(" ");
  for (int k = field::kDescLinesBeforeBlank + 1; k <= field::kDescLineCount; ++k) {
    field(field::descLine(k));
  }
  line(std::string(kRuleWidth, '-'));
}

void Report::field(const FieldSlot& slot) {
  line(indentedField(state_, ListingBytes(record_), slot));
}

void Report::footer() {
  line(std::string(kRuleWidth, '='));
  line(std::string(20, ' ') + std::string(kVendorNotice));
  line("\f");
  ++pageNumber_;
  listingsOnPage_ = 0;
}

// One print statement: the text and its line end. A printer problem brings up the box; after a
// key the same statement is printed again, and the printer takes only what it had not taken.
void Report::line(std::string_view text) {
  statement_.assign(text);
  statement_ += kLineEnd;
  untilPrinted([this] { app_.printer.print(statement_); });
  if (!destinationNoted_) {
    // Once the terminal is given back, the user learns where the report went (a file in the
    // current folder is easily missed).
    destinationNoted_ = true;
    if (const std::string where = app_.printer.destination(); !where.empty()) {
      app_.noteOnce("printed to " + where);
    }
  }
}

// Runs a printer action until it succeeds, the printer box between tries; the end of the job
// goes through the box too, since a printer can report its trouble only once it prints.
template <class Action>
void Report::untilPrinted(const Action& action) {
  for (;;) {
    try {
      action();
      return;
    } catch (const RuntimeError& error) {
      if (!isPrinterProblem(error.number())) throw;
      playSiren(app_.speaker);
      if (showReportPrinterProblemBox(app_, error.reason()) == PrinterBoxChoice::kAbort) {
        throw ReportAbandoned{};
      }
      status_ = ReportStatus::kPrinterFixed;
    }
  }
}

// Esc in the printer box: the box has cleared the screen and closed the files; the job is
// cancelled and the program ends.
[[noreturn]] void Report::abandoned() {
  status_ = ReportStatus::kAbort;
  job_.abandon();
  app_.closeAllFiles();
  app_.runtime.text().cls();
  app_.runtime.present(true);
  app_.endProgram(0);
}

[[noreturn]] void Report::failed(int errorNumber) {
  status_ = ReportStatus::kFatal;
  playSiren(app_.speaker);
  job_.abandon();
  showFatalErrorScreen(app_, FatalErrorScreen{errorNumber, kAdviceBothFiles, true});
}

}  // namespace

void OUTPRINT(App& app) { Report(app).run(); }

}  // namespace wayfarlex
