#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/printer.h"

namespace wayfarlex {

// How long the CUPS printer waits for anything, so that no scheduler, printer or job can hang the
// program: a fault comes back as one of the printer's error classes instead.
struct CupsTimings {
  std::chrono::milliseconds answer{5000};  // one request to the scheduler
  std::chrono::milliseconds stall{30000};  // a job that shows no sign of progress
  std::chrono::milliseconds poll{250};     // how often the printer and the job are looked at
  std::chrono::milliseconds settle{2000};  // how long a printing job's fault must last to count
};

struct CupsLibrary;

// The file libcups is loaded from when a report first needs it.
inline constexpr const char* kCupsLibrary = "libcups.so.2";

// A CUPS queue (the default destination when `queue` is empty: LPDEST, PRINTER, the user's
// lpoptions, then the scheduler's default, as lp chooses; CUPS_SERVER names the scheduler). One
// report is one plain-text job in UTF-8, declared as such; each print statement is streamed to the
// scheduler as it comes.
//
// The printer's state is read while the report runs and while the job prints: media empty is 27
// "Out of paper"; stopped, paused, offline or not accepting jobs is 25 "Device fault"; timed out,
// connecting for too long, or no progress for `stall` is 24 "Device timeout". No scheduler, or a
// queue that does not exist, is 25; a scheduler that does not answer is 24. So is a `library`
// that cannot be loaded: without libcups no scheduler can be reached.
//
// endReport() waits until the job has printed, so it too can fail with these numbers; calling it
// again after such a failure looks at the job again, since the scheduler already holds the data.
// Only a job that the scheduler lost (cancelled or aborted elsewhere, a connection that broke
// while the report was streamed) is sent again, whole, as a new job.
class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string queue = {}, CupsTimings timings = {},
                       std::string library = kCupsLibrary);
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;
  ~CupsPrinter() override;

  void beginReport() override;
  void print(std::string_view bytes) override;
  void endReport() override;
  void abandonReport() override;
  // The queue the last report went to.
  std::string destination() const override;

  // The scheduler's number of the report's job (0 before it is made), for tests and messages.
  int jobId() const;

 private:
  struct Session;
  std::string queue_;
  CupsTimings timings_;
  std::string libraryFile_;
  std::shared_ptr<const CupsLibrary> library_;  // loaded at the first report that prints
  std::unique_ptr<Session> session_;
  std::string queueName_;
};

// How long a report waits, as it begins, for the scheduler to name its default destination.
inline constexpr std::chrono::milliseconds kDefaultDestinationAnswer{2000};

// The default destination's name, when `library` loads and a scheduler answers within `answer`
// and has one.
std::optional<std::string> cupsDefaultDestination(
    std::chrono::milliseconds answer = kDefaultDestinationAnswer,
    const std::string& library = kCupsLibrary);

}  // namespace wayfarlex
