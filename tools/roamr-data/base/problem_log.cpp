/*
 * Counts every reported problem but prints only the first shown_ of them; finish and refuse work
 * from that count, so they belong after the last report.
 */
#include "roamr-data/base/problem_log.h"

#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {

void ProblemLog::report(const std::string& line) {
  if (count_ < shown_) {
    out_ << line << '\n';
  }
  ++count_;
}

void ProblemLog::finish(const std::string& lead) {
  // With 100 shown, 103 problems give "... and 3 more", and exactly 100 give no such line.
  if (count_ > shown_) {
    out_ << lead << "... and " << groupedNumber(static_cast<int64_t>(count_ - shown_)) << " more\n";
  }
}

bool ProblemLog::refuse(std::string_view input, std::string_view output) {
  if (count_ == 0) return false;
  const std::string lead = std::string(kTool) + std::string(input) + ": ";
  finish(lead);
  out_ << lead << groupedNumber(static_cast<int64_t>(count_))
       << (count_ == 1 ? " problem" : " problems") << "; " << output << " not written\n";
  return true;
}

}  // namespace wayfarlex::data
