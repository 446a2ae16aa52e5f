#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/printer.h"

namespace wayfarlex {

// The printer of the tests. It records every statement it accepts, and it can make a chosen
// statement fail with a chosen error number a chosen number of times in a row, taking part of
// the statement before each failure. Printed again, a failed statement sends only what was not
// taken, as the real backends do, so the paper shows exactly what a fault-free run prints
// unless the program drops or repeats a statement. The program prints on its own thread while a
// test reads from another, so every access is locked.
class TestPrinter : public Printer {
 public:
  struct Fault {
    // The statement of the report, from 1; a statement printed again is still the same one.
    int statement = 1;
    int errorNumber = 27;
    // How many attempts in a row fail.
    int times = 1;
    // How many bytes each failing attempt takes before it fails.
    size_t takeBytes = 0;
  };
  enum class JobState { kNone, kOpen, kEnded, kAbandoned };

  void failStatement(const Fault& fault);
  // Runs on the program's thread as a fault is raised, before the error is thrown: a test can
  // queue the key that answers the printer box here.
  void onFault(std::function<void(const Fault&)> hook);
  // Runs on the program's thread at every print call, before the printer looks at it: a test
  // can read the screen or the shared state as each statement goes out.
  void onPrint(std::function<void(std::string_view)> hook);

  void beginReport() override;
  void print(std::string_view bytes) override;
  void endReport() override;
  void abandonReport() override;

  // What reached the paper, all reports together.
  std::string bytes() const;
  // The statements accepted, each whole, in order.
  std::vector<std::string> statements() const;
  // Every print call, failed ones included.
  int attempts() const;
  int faultsRaised() const;
  int reportsBegun() const;
  JobState jobState() const;
  // A new statement came while a failed one was waiting to be printed again: the failed one's
  // untaken rest is lost.
  bool droppedAFailedStatement() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::function<void(const Fault&)> onFault_;
  std::function<void(std::string_view)> onPrint_;
  std::string paper_;
  std::vector<std::string> statements_;
  // The statement that failed last, and how much of it the printer took.
  std::string failed_;
  size_t failedTaken_ = 0;
  bool hasFailed_ = false;
  int statementNumber_ = 0;
  int attempts_ = 0;
  int faultsRaised_ = 0;
  int reportsBegun_ = 0;
  JobState job_ = JobState::kNone;
  bool dropped_ = false;
};

}  // namespace wayfarlex
