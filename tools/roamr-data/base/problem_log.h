#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Counts problems and prints the first `shown` of them, one a line, so a file full of faults
// neither floods the terminal nor hides how many there were.
class ProblemLog {
 public:
  explicit ProblemLog(std::ostream& out, size_t shown = 100) : out_(out), shown_(shown) {}

  void report(const std::string& line);
  size_t count() const { return count_; }
  // Prints how many went unshown, if any, after `lead` ("roamr-data: in.csv: ").
  void finish(const std::string& lead);
  // The closing line of an input with problems ("roamr-data: in.csv: 3 problems; ROAMR.RL not
  // written"), after finish; false, and nothing said, when there were none.
  bool refuse(std::string_view input, std::string_view output);

 private:
  std::ostream& out_;
  size_t shown_;
  size_t count_ = 0;
};

}  // namespace wayfarlex::data
