#include "platform/devices/cups_printer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/devices/cups_library.h"
#include "platform/system/code_page.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

using Clock = std::chrono::steady_clock;

// The report as CUPS takes plain text: UTF-8, said so, so that its text filter prints the accents.
constexpr const char* kReportFormat = "text/plain;charset=utf-8";

// Each deleter holds the libcups function itself, not the table: a lookup that overruns frees
// its destination after the table may be gone (the library itself stays loaded).
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
  decltype(&::httpClose) httpClose = nullptr;
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
};
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoFree>;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
  decltype(&::ippDelete) ippDelete = nullptr;
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// libcups asks this when a wait passes the connection's timeout: never wait longer.
int stopWaiting(http_t* /*http*/, void* /*data*/) { return 0; }

// Why the scheduler could not be reached or did not answer: silence is a timeout, anything else
// (no socket, refused, a request it rejected) a fault.
int unreachableNumber(const CupsLibrary& cups, http_t* http) {
  const int error = http ? cups.httpError(http) : errno;
  return error == ETIMEDOUT || error == EAGAIN || error == EWOULDBLOCK ? err::kDeviceTimeout
                                                                       : err::kDeviceFault;
}

Http connectScheduler(const CupsLibrary& cups, std::chrono::milliseconds answer) {
  errno = 0;
  int cancel = 0;
  http_t* http =
      cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                        cups.cupsEncryption(), 1, static_cast<int>(answer.count()), &cancel);
  if (http == nullptr) {
    // httpConnect2 leaves no reason behind for a connect that timed out.
    throw RuntimeError(errno == 0 || errno == ETIMEDOUT ? err::kDeviceTimeout : err::kDeviceFault);
  }
  cups.httpSetTimeout(http, std::chrono::duration<double>(answer).count(), stopWaiting, nullptr);
  return Http(http, HttpClose{cups.httpClose});
}

bool requestFailed(const CupsLibrary& cups) {
  return cups.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The number for a request the scheduler answered with an error, or did not answer.
int requestErrorNumber(const CupsLibrary& cups, http_t* http) {
  switch (cups.cupsLastError()) {
    case IPP_STATUS_ERROR_TIMEOUT:
      return err::kDeviceTimeout;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
      return unreachableNumber(cups, http);
    default:
      return err::kDeviceFault;
  }
}

struct Lookup {
  Dest dest;
  int errorNumber = 0;
};

// The destination `name` (the default one when empty), as lp would choose it. libcups' lookup
// opens connections of its own that wait a minute for a silent scheduler, so it runs on a thread
// of its own and is waited for only `answer`; one that overruns finishes there unseen, holding
// the table of functions until it does.
Lookup lookUpDestination(const std::shared_ptr<const CupsLibrary>& library, const std::string& name,
                         std::chrono::milliseconds answer) {
  std::packaged_task<Lookup()> task([library, name, answer] {
    const CupsLibrary& cups = *library;
    Lookup result{Dest(nullptr, DestFree{cups.cupsFreeDests})};
    try {
      const Http http = connectScheduler(cups, answer);
      result.dest.reset(
          cups.cupsGetNamedDest(http.get(), name.empty() ? nullptr : name.c_str(), nullptr));
      if (!result.dest) {
        result.errorNumber =
            requestFailed(cups) ? requestErrorNumber(cups, http.get()) : err::kDeviceFault;
      }
    } catch (const RuntimeError& error) {
      result.errorNumber = error.number();
    }
    return result;
  });
  std::future<Lookup> found = task.get_future();
  std::thread(std::move(task)).detach();
  if (found.wait_for(answer) != std::future_status::ready) {
    return {Dest(nullptr, DestFree{library->cupsFreeDests}), err::kDeviceTimeout};
  }
  return found.get();
}

const char* destOption(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  return cups.cupsGetOption(name, dest.num_options, dest.options);
}

// A printer-state-reasons keyword without its severity ("media-empty-error" is "media-empty").
std::string_view reasonBase(std::string_view reason, std::string_view* severity) {
  for (std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.size() > suffix.size() && reason.ends_with(suffix)) {
      *severity = suffix;
      return reason.substr(0, reason.size() - suffix.size());
    }
  }
  *severity = {};
  return reason;
}

struct PrinterStatus {
  int state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::vector<std::string> reasons;
  std::string message;
};

struct JobStatus {
  int state = IPP_JSTATE_PENDING;
  int impressions = 0;
  int sheets = 0;
  int kOctets = 0;
  std::string reasons;
};

}  // namespace

struct CupsPrinter::Session {
  enum class Stage {
    kOpen,       // the report has begun; no job yet
    kStreaming,  // a job with its document open: statements go straight to the scheduler
    kLost,       // the scheduler lost what was sent; the next step sends it all again
    kHeld,       // the scheduler holds the whole report; the job is watched until it prints
  };

  Session(std::shared_ptr<const CupsLibrary> loaded, const std::string& queue,
          const CupsTimings& limits)
      : library(std::move(loaded)), cups(*library), timings(limits) {
    Lookup found = lookUpDestination(library, queue, timings.answer);
    if (!found.dest) throw RuntimeError(found.errorNumber);
    dest = std::move(found.dest);
    const char* uri = destOption(cups, *dest, "printer-uri-supported");
    if (uri != nullptr) printerUri = uri;
  }

  ~Session() {
    if (stage != Stage::kOpen) cancelJob();
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::shared_ptr<const CupsLibrary> library;
  const CupsLibrary& cups;
  CupsTimings timings;
  Http status;    // printer and job questions
  Http document;  // the job's document while it streams
  Dest dest;
  DestInfo info{nullptr, InfoFree{cups.cupsFreeDestInfo}};
  std::string printerUri;
  Stage stage = Stage::kOpen;
  int jobId = 0;
  std::string sent;  // every statement of the report the scheduler took, in case it loses them
  Clock::time_point lastLook{};
  Clock::time_point lastProgress{};
  std::optional<Clock::time_point> connectingSince;
  std::tuple<int, int, int, int, std::string, std::string> progressMark;
  Printer::Waiting waiting;  // the printer's, run while the job is watched

  // Sleeps `span`, running the waiting callback every slice.
  void pause(std::chrono::milliseconds span) const {
    const Clock::time_point end = Clock::now() + span;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      if (waiting) waiting();
      std::this_thread::sleep_for(
          std::min<Clock::duration>(std::chrono::milliseconds(Printer::kWaitSliceMs), end - now));
    }
  }

  http_t* statusHttp() {
    if (!status) status = connectScheduler(cups, timings.answer);
    return status.get();
  }

  // The scheduler's answer; with `gone`, a "not found" answer sets it instead of failing.
  Ipp ask(ipp_t* request, bool* gone = nullptr) {
    Ipp answer(cups.cupsDoRequest(statusHttp(), request, "/"), IppDelete{cups.ippDelete});
    if (gone != nullptr && cups.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      *gone = true;
      return answer;
    }
    if (!answer || requestFailed(cups)) {
      const int number = requestErrorNumber(cups, status.get());
      status.reset();  // a connection that failed once is not trusted again
      throw RuntimeError(number);
    }
    return answer;
  }

  PrinterStatus printerStatus() {
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      printerUri.c_str());
    static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                          "printer-is-accepting-jobs", "printer-state-message"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       std::size(kWanted), nullptr, kWanted);
    const Ipp answer = ask(request);
    PrinterStatus result;
    if (ipp_attribute_t* a = cups.ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM)) {
      result.state = cups.ippGetInteger(a, 0);
    }
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
      result.accepting = cups.ippGetBoolean(a, 0) != 0;
    }
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(answer.get(), "printer-state-reasons", IPP_TAG_ZERO)) {
      for (int i = 0; i < cups.ippGetCount(a); ++i) {
        if (const char* reason = cups.ippGetString(a, i, nullptr))
          result.reasons.emplace_back(reason);
      }
    }
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT)) {
      if (const char* text = cups.ippGetString(a, 0, nullptr)) result.message = text;
    }
    return result;
  }

  // A scheduler that keeps no job history forgets a job once it has printed.
  JobStatus jobStatus() {
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      printerUri.c_str());
    cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    static const char* const kWanted[] = {"job-state", "job-impressions-completed",
                                          "job-media-sheets-completed", "job-k-octets-processed",
                                          "job-state-reasons"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       std::size(kWanted), nullptr, kWanted);
    bool gone = false;
    const Ipp answer = ask(request, &gone);
    JobStatus result;
    if (gone) {
      result.state = IPP_JSTATE_COMPLETED;
      return result;
    }
    const auto integer = [&](const char* name, ipp_tag_t tag, int* out) {
      if (ipp_attribute_t* a = cups.ippFindAttribute(answer.get(), name, tag))
        *out = cups.ippGetInteger(a, 0);
    };
    integer("job-state", IPP_TAG_ENUM, &result.state);
    integer("job-impressions-completed", IPP_TAG_INTEGER, &result.impressions);
    integer("job-media-sheets-completed", IPP_TAG_INTEGER, &result.sheets);
    integer("job-k-octets-processed", IPP_TAG_INTEGER, &result.kOctets);
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(answer.get(), "job-state-reasons", IPP_TAG_ZERO)) {
      for (int i = 0; i < cups.ippGetCount(a); ++i) {
        if (const char* reason = cups.ippGetString(a, i, nullptr)) {
          result.reasons += reason;
          result.reasons += ' ';
        }
      }
    }
    return result;
  }

  // The printer's trouble as one of the three classes, 0 when it has none. Tested in the order
  // the program's printer box tests them. What the device reports (media, offline, timeouts)
  // counts only while the report's own job is at the printer: a backend may leave a stale reason
  // behind after another job.
  int printerTrouble(const PrinterStatus& printer, bool jobAtPrinter) {
    bool outOfPaper = false;
    bool fault = printer.state == IPP_PSTATE_STOPPED || !printer.accepting;
    bool timedOut = false;
    bool connecting = false;
    for (const std::string& reason : jobAtPrinter ? printer.reasons : std::vector<std::string>{}) {
      std::string_view severity;
      const std::string_view base = reasonBase(reason, &severity);
      if (base == "media-empty" && severity != "-warning" && severity != "-report") {
        outOfPaper = true;
      } else if (base == "offline" || base == "paused" || base == "shutdown") {
        fault = true;
      } else if (base == "timed-out") {
        timedOut = true;
      } else if (base == "connecting-to-device") {
        connecting = true;
      }
    }
    // A printer is "connecting" for a moment before every job; only one that stays so is late.
    if (!connecting) {
      connectingSince.reset();
    } else if (!connectingSince) {
      connectingSince = Clock::now();
    } else if (Clock::now() - *connectingSince >= timings.stall) {
      timedOut = true;
    }
    if (outOfPaper) return err::kOutOfPaper;
    if (fault) return err::kDeviceFault;
    if (timedOut) return err::kDeviceTimeout;
    return 0;
  }

  void checkPrinter() {
    lastLook = Clock::now();
    if (const int trouble = printerTrouble(printerStatus(), false)) throw RuntimeError(trouble);
  }

  void cancelJob() {
    if (jobId == 0) return;
    try {
      cups.cupsCancelDestJob(statusHttp(), dest.get(), jobId);
    } catch (const RuntimeError&) {
      // The scheduler is gone; so is the job's chance of printing.
    }
    jobId = 0;
  }

  // A connection or job that failed while the report streamed: forget it, so that the next step
  // sends everything as a new job.
  void lose() {
    document.reset();
    cancelJob();
    info.reset();
    stage = Stage::kLost;
  }

  void write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (cups.cupsWriteRequestData(document.get(), bytes.data(), bytes.size()) !=
        HTTP_STATUS_CONTINUE) {
      const int number = unreachableNumber(cups, document.get());
      lose();
      throw RuntimeError(number);
    }
  }

  void startJob() {
    checkPrinter();
    document = connectScheduler(cups, timings.answer);
    info.reset(cups.cupsCopyDestInfo(document.get(), dest.get()));
    if (!info) {
      const int number = requestErrorNumber(cups, document.get());
      document.reset();
      throw RuntimeError(number);
    }
    int id = 0;
    if (cups.cupsCreateDestJob(document.get(), dest.get(), info.get(), &id, "Wayfarlex report", 0,
                               nullptr) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      const int number = requestErrorNumber(cups, document.get());
      document.reset();
      throw RuntimeError(number);
    }
    jobId = id;
    if (cups.cupsStartDestDocument(document.get(), dest.get(), info.get(), jobId, "report",
                                   kReportFormat, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
      const int number = requestErrorNumber(cups, document.get());
      lose();
      throw RuntimeError(number);
    }
    stage = Stage::kStreaming;
    write(sent);
  }

  void print(std::string_view bytes) {
    if (stage == Stage::kHeld) return;  // the report is complete; nothing more belongs to it
    if (stage != Stage::kStreaming) {
      startJob();
    } else if (Clock::now() - lastLook >= timings.poll) {
      checkPrinter();
    }
    write(bytes);
    sent.append(bytes);
  }

  void finishDocument() {
    if (cups.cupsFinishDestDocument(document.get(), dest.get(), info.get()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      const int number = requestErrorNumber(cups, document.get());
      lose();
      throw RuntimeError(number);
    }
    document.reset();
    stage = Stage::kHeld;
    lastProgress = Clock::now();
  }

  // Returns once the job has printed. A fault must last `settle` before it counts, so that a
  // printer the user has just mended has time to say so.
  void watchJob() {
    const Clock::time_point watching = Clock::now();
    for (;;) {
      const JobStatus job = jobStatus();
      if (job.state == IPP_JSTATE_COMPLETED) return;
      if (job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED) {
        // Someone else's cancel, or a job the printer gave up on: nothing of it will print.
        jobId = 0;
        stage = Stage::kLost;
        throw RuntimeError(err::kDeviceFault);
      }
      const PrinterStatus printer = printerStatus();
      int trouble = printerTrouble(printer, job.state == IPP_JSTATE_PROCESSING);
      if (trouble == 0 && job.state == IPP_JSTATE_STOPPED) trouble = err::kDeviceFault;
      if (trouble != 0 && Clock::now() - watching >= timings.settle) throw RuntimeError(trouble);
      auto mark = std::make_tuple(job.state, job.impressions, job.sheets, job.kOctets, job.reasons,
                                  printer.message);
      const Clock::time_point now = Clock::now();
      if (mark != progressMark) {
        progressMark = std::move(mark);
        lastProgress = now;
      } else if (now - lastProgress >= timings.stall) {
        lastProgress = now;  // a retry waits a whole while again
        throw RuntimeError(err::kDeviceTimeout);
      }
      pause(timings.poll);
    }
  }

  // Returns when the report is complete and printed.
  void end() {
    if (stage == Stage::kOpen && sent.empty()) return;  // nothing printed, no job
    if (stage == Stage::kOpen || stage == Stage::kLost) startJob();
    if (stage == Stage::kStreaming) finishDocument();
    watchJob();
    jobId = 0;
  }
};

CupsPrinter::CupsPrinter(std::string queue, CupsTimings timings, std::string library)
    : queue_(std::move(queue)), timings_(timings), libraryFile_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

void CupsPrinter::beginReport() { session_.reset(); }

void CupsPrinter::print(std::string_view bytes) {
  // The scheduler and the queue are looked up at the first statement, so that a fault there
  // reaches the report's printer box like any other.
  if (!session_) {
    // libcups is loaded with the first report, not with the program; without it there is no
    // way to a scheduler, as when none runs.
    if (!library_) library_ = loadCupsLibrary(libraryFile_);
    if (!library_) throw RuntimeError(err::kDeviceFault);
    session_ = std::make_unique<Session>(library_, queue_, timings_);
    session_->waiting = [this] { waiting(); };
    if (session_->dest->name != nullptr) queueName_ = session_->dest->name;
  }
  session_->print(printedTextToUtf8(bytes));
}

void CupsPrinter::endReport() {
  if (!session_) return;
  session_->end();
  session_->stage = Session::Stage::kOpen;  // nothing left to cancel
  session_.reset();
}

void CupsPrinter::abandonReport() { session_.reset(); }

std::string CupsPrinter::destination() const {
  return queueName_.empty() ? std::string() : "the CUPS queue " + queueName_;
}

int CupsPrinter::jobId() const { return session_ ? session_->jobId : 0; }

std::optional<std::string> cupsDefaultDestination(std::chrono::milliseconds answer,
                                                  const std::string& library) {
  const std::shared_ptr<const CupsLibrary> cups = loadCupsLibrary(library);
  if (!cups) return std::nullopt;
  const Lookup found = lookUpDestination(cups, {}, answer);
  if (!found.dest || found.dest->name == nullptr) return std::nullopt;
  return std::string(found.dest->name);
}

}  // namespace wayfarlex
