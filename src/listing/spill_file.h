#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wayfarlex {

// An unnamed temporary file that a builder spills to when what it gathers would not stay small:
// appended to through a buffer, read back at any offset once flushed. Gone when closed,
// whatever happens to the process. Failures raise RuntimeError.
class SpillFile {
 public:
  // In `folder`; with none, in TMPDIR, else /tmp.
  explicit SpillFile(const std::filesystem::path& folder = {});
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  void append(std::span<const uint8_t> bytes);
  // The bytes appended so far, buffered ones included.
  uint64_t size() const { return written_ + buffer_.size(); }
  // Writes out the buffer: readAt sees every byte appended before.
  void flush();
  // Up to out.size() bytes from `offset`; fewer only at the end.
  size_t readAt(uint64_t offset, std::span<uint8_t> out) const;
  // Exactly out.size() bytes from `offset`, flushed before; RuntimeError when the file ends first.
  void readExactly(uint64_t offset, std::span<uint8_t> out) const;

 private:
  int fd_ = -1;
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;
};

// Reads a stretch of a spill file in order, a buffer at a time.
class SpillReader {
 public:
  SpillReader(const SpillFile& file, uint64_t begin, uint64_t end, size_t bufferBytes);
  bool atEnd() const { return at_ == used_ && next_ == end_; }
  // Exactly out.size() bytes, or false when the stretch ends first.
  bool read(std::span<uint8_t> out);

 private:
  const SpillFile* file_;
  uint64_t next_;  // the file offset of the next buffer to read
  uint64_t end_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  size_t used_ = 0;
};

}  // namespace wayfarlex
