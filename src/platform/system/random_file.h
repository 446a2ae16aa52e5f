#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace wayfarlex {

// A data file opened for reading only, with a fixed record length. It never creates or changes a
// file: a file that is not there reads as an empty one. Errors are the run time's numbers.
class RandomFile {
 public:
  // Looks for `name` in `directory`: the exact name first, then any name that differs only in
  // case.
  static RandomFile open(const std::filesystem::path& directory, std::string_view name,
                         int recordLength);

  RandomFile(RandomFile&& other) noexcept;
  RandomFile& operator=(RandomFile&& other) noexcept;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile();

  uint64_t lengthBytes() const { return length_; }
  int recordLength() const { return recordLength_; }
  bool exists() const { return fd_ >= 0; }
  // When the file was last changed, in nanoseconds since the epoch, as it stood at the opening.
  int64_t modifiedNs() const { return modifiedNs_; }
  // The file that was opened, its name as found in the folder; empty when there was none.
  const std::filesystem::path& path() const { return path_; }

  // Reads up to out.size() bytes from `offset`; fewer only at the end of the file.
  size_t readAt(uint64_t offset, std::span<uint8_t> out) const;
  // Reads what of up to out.size() bytes from `offset` the page cache holds, without waiting for
  // the storage: 0 when the first page is not at hand (or at the end of the file), nullopt when
  // the system cannot read that way. Asking starts the kernel's read-ahead all the same.
  std::optional<size_t> readCachedAt(uint64_t offset, std::span<uint8_t> out) const;
  // Whether the kernel reads ahead of what is asked for (it does from the opening). Off, a read
  // waits for its own bytes only: on slow storage, read-ahead of megabytes is waited for by the
  // first read that needs one of its pages.
  void adviseReadAhead(bool on) const;
  // Tells the kernel that `length` bytes from `offset` will be read soon: it starts reading them
  // and returns at once, so that many scattered reads wait on the storage together rather than
  // each in turn. A hint only: nothing is read into the caller's memory.
  void adviseWillNeed(uint64_t offset, uint64_t length) const;
  // Record n (from 1) into `out` (one record long). The missing bytes of a short last record
  // are filled with `padByte`; a record wholly past the end is error 63.
  void readRecord(int64_t n, std::span<uint8_t> out, uint8_t padByte) const;

  void close();

 private:
  RandomFile(int fd, uint64_t length, int recordLength)
      : fd_(fd), length_(length), recordLength_(recordLength) {}
  int fd_ = -1;
  uint64_t length_ = 0;
  int recordLength_ = 1;
  int64_t modifiedNs_ = 0;
  std::filesystem::path path_;
};

// The run time's error number for an errno value.
int runtimeErrorForErrno(int errnoValue);

}  // namespace wayfarlex
