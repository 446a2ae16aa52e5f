#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wayfarlex {

// A temporary file with no name in a folder, for what a builder cannot keep in memory: written
// in order, then read back anywhere. It is gone when closed, however the program ends. Throws
// RuntimeError when it cannot be made, written or read.
class SpillFile {
 public:
  explicit SpillFile(const std::filesystem::path& folder);
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  void append(std::span<const uint8_t> bytes);
  uint64_t size() const { return size_; }
  // Fills `out` from byte `offset`, which with out.size() lies within size().
  void readAt(uint64_t offset, std::span<uint8_t> out);

 private:
  void flush();

  int fd_ = -1;
  uint64_t size_ = 0;
  std::vector<uint8_t> buffer_;  // appended, not yet written
};

}  // namespace wayfarlex
