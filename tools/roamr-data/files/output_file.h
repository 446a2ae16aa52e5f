#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace wayfarlex::data {

// The target is something other than a regular file (a link, a FIFO, a device, a folder), which
// writing the output would replace; what() says so, naming it.
class OutputRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written under a temporary name in the target's folder and renamed onto the target only
// by commit(), after it is on disk: a failed or refused run leaves the old target as it was and
// no partial file, and a signal that ends the tool takes the temporary file with it. Only a
// regular file is replaced, and it keeps its permissions; a new file gets 0666 less the umask.
// Errors are thrown as std::system_error, a refused target as OutputRefused.
class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& target);
  // The same, but the output gets `permissions` whatever the target had: for a file made from
  // another (a sidecar takes its data file's), so that an unreadable old one is not copied on.
  OutputFile(std::filesystem::path target, mode_t permissions);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~OutputFile();

  void write(std::span<const uint8_t> bytes);
  // Bytes already written, read back from `offset`, or written over there (the file does not
  // grow); what is still buffered is written first.
  void readAt(uint64_t offset, std::span<uint8_t> bytes);
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes);
  // finish() then place().
  void commit();
  // Puts every byte on disk and closes the temporary file, which stays under its name.
  void finish();
  // Renames the finished temporary file onto the target.
  void place();

  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  void flush();

  void removeTemporary();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int cleanupSlot_ = -1;
  bool committed_ = false;
  std::vector<uint8_t> buffer_;
};

}  // namespace wayfarlex::data
