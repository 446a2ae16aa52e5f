#pragma once

#include <filesystem>
#include <string_view>

#include "platform/devices/statement_resume.h"
#include "platform/system/printer.h"

namespace wayfarlex {

// The report appended to a file (created when missing). A full disk is "Out of paper" (27): free
// some space and the report goes on where it stopped. A file that cannot be opened or written is
// a device fault (25).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::filesystem::path path) : path_(std::move(path)) {}
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;
  ~FilePrinter() override;

  const std::filesystem::path& path() const { return path_; }

  void beginReport() override;
  void print(std::string_view bytes) override;
  void endReport() override;
  void abandonReport() override;

 private:
  void close();

  std::filesystem::path path_;
  int fd_ = -1;
  StatementResume resume_;
};

}  // namespace wayfarlex
