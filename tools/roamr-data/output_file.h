#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wayfarlex::data {

// A file written under a temporary name in the target's folder and renamed onto the target only
// by commit(), after it is on disk: a failed or refused run leaves the old target as it was and
// no partial file. Errors are thrown as std::system_error.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~OutputFile();

  void write(std::span<const uint8_t> bytes);
  void commit();

  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  void flush();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool committed_ = false;
  std::vector<uint8_t> buffer_;
};

}  // namespace wayfarlex::data
