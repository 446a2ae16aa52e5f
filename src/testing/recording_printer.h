#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/printer.h"

namespace wayfarlex {

// For tests: keeps every print statement and never fails. The program prints on its own thread
// while a test reads from another, so every access is locked.
class RecordingPrinter : public Printer {
 public:
  void beginReport() override {
    std::lock_guard lock(mutex_);
    ++reportsBegun_;
  }
  void print(std::string_view bytes) override {
    std::lock_guard lock(mutex_);
    statements_.emplace_back(bytes);
  }
  void endReport() override {
    std::lock_guard lock(mutex_);
    ++reportsEnded_;
  }
  void abandonReport() override {
    std::lock_guard lock(mutex_);
    ++reportsAbandoned_;
  }

  std::vector<std::string> statements() const {
    std::lock_guard lock(mutex_);
    return statements_;
  }
  // Everything printed, as the paper would show it.
  std::string bytes() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& s : statements_) all += s;
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> statements_;
  int reportsBegun_ = 0;
  int reportsEnded_ = 0;
  int reportsAbandoned_ = 0;
};

}  // namespace wayfarlex
