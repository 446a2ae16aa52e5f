#include "roamr-data/base/problem_log.h"

namespace wayfarlex::data {

void ProblemLog::report(const std::string& line) {
  if (count_ < shown_) {
    out_ << line << '\n';
  }
  ++count_;
}

void ProblemLog::finish(const std::string& lead) {
  if (count_ > shown_) {
    out_ << lead << "... and " << (count_ - shown_) << " more\n";
  }
}

}  // namespace wayfarlex::data
