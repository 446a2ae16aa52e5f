#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wayfarlex {

// What a byte-stream printer still owes of a print statement that failed part way: when the same
// statement is printed again right after the failure, only the bytes the printer did not take go
// out, so nothing is lost or printed twice.
class StatementResume {
 public:
  // The part of `bytes` still to send: all of it, unless it is the statement that failed last.
  std::string_view remaining(std::string_view bytes) const {
    if (!pending_ || bytes != failed_) return bytes;
    return bytes.substr(accepted_);
  }
  void failed(std::string_view bytes, size_t accepted) {
    pending_ = true;
    failed_.assign(bytes);
    accepted_ = accepted;
  }
  void clear() {
    pending_ = false;
    failed_.clear();
    accepted_ = 0;
  }

 private:
  bool pending_ = false;
  std::string failed_;
  size_t accepted_ = 0;
};

}  // namespace wayfarlex
