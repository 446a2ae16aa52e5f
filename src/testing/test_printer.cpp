/*
 * Plays a printer that appends to a string instead of paper and fails on request. print() gives
 * each statement a number within its report, looks for a fault with that number, and then either
 * accepts the rest of the bytes or takes part of them and throws. beginReport() restarts the
 * numbering, while the paper, the counters and the unused faults carry over from report to report.
 */
#include "testing/test_printer.h"

#include <algorithm>

#include "platform/system/runtime_error.h"

namespace wayfarlex {

void TestPrinter::failStatement(const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void TestPrinter::onFault(std::function<void(const Fault&)> hook) {
  std::lock_guard lock(mutex_);
  onFault_ = std::move(hook);
}

void TestPrinter::onPrint(std::function<void(std::string_view)> hook) {
  std::lock_guard lock(mutex_);
  onPrint_ = std::move(hook);
}

void TestPrinter::beginReport() {
  std::lock_guard lock(mutex_);
  ++reportsBegun_;
  statementNumber_ = 0;
  hasFailed_ = false;
  job_ = JobState::kOpen;
}

void TestPrinter::print(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  if (onPrint_) {
    const std::function<void(std::string_view)> hook = onPrint_;
    lock.unlock();
    hook(bytes);
    lock.lock();
  }
  ++attempts_;
  size_t from = 0;
  // With takeBytes 2 and times 2, ABCDEF puts AB on paper, then CD, and the third attempt starts
  // at 4 and adds EF. The statement number stays put, so a fault can hit the retry as well.
  if (hasFailed_ && bytes == failed_) {
    from = failedTaken_;
  } else {
    dropped_ = dropped_ || hasFailed_;
    ++statementNumber_;
  }
  hasFailed_ = false;
  auto fault = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) {
    return f.statement == statementNumber_ && f.times > 0;
  });
  if (fault == faults_.end()) {
    paper_.append(bytes.substr(from));
    statements_.emplace_back(bytes);
    return;
  }
  --fault->times;
  // A takeBytes beyond the rest of the statement is cut to that rest.
  const size_t take = std::min(fault->takeBytes, bytes.size() - from);
  paper_.append(bytes.substr(from, take));
  failed_.assign(bytes);
  failedTaken_ = from + take;
  hasFailed_ = true;
  ++faultsRaised_;
  // Copied before unlocking: the hook may call failStatement(), which can move the vector's
  // elements and leave the iterator dangling.
  const Fault raised = *fault;
  const std::function<void(const Fault&)> hook = onFault_;
  lock.unlock();
  if (hook) hook(raised);
  throw RuntimeError(raised.errorNumber);
}

void TestPrinter::endReport() {
  std::lock_guard lock(mutex_);
  job_ = JobState::kEnded;
}

void TestPrinter::abandonReport() {
  std::lock_guard lock(mutex_);
  job_ = JobState::kAbandoned;
  hasFailed_ = false;
}

std::string TestPrinter::bytes() const {
  std::lock_guard lock(mutex_);
  return paper_;
}

std::vector<std::string> TestPrinter::statements() const {
  std::lock_guard lock(mutex_);
  return statements_;
}

int TestPrinter::attempts() const {
  std::lock_guard lock(mutex_);
  return attempts_;
}

int TestPrinter::faultsRaised() const {
  std::lock_guard lock(mutex_);
  return faultsRaised_;
}

int TestPrinter::reportsBegun() const {
  std::lock_guard lock(mutex_);
  return reportsBegun_;
}

TestPrinter::JobState TestPrinter::jobState() const {
  std::lock_guard lock(mutex_);
  return job_;
}

bool TestPrinter::droppedAFailedStatement() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace wayfarlex
