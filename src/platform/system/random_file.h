#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/system/shrink_guard.h"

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
  // Record n (from 1) into `out` (one record long). The missing bytes of a short last record
  // are filled with `padByte`; a record wholly past the end is error 63.
  void readRecord(int64_t n, std::span<uint8_t> out, uint8_t padByte) const;

  void close();

  // A read-only view of part of the file, mapped into memory; unmapped when it goes.
  class Mapping {
   public:
    Mapping() = default;
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();
    // The bytes from the offset asked for; empty when the file could not be mapped.
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // Gives back the memory that the pages wholly inside bytes [from, from + length) of the view
    // take up in this process; the file's pages stay in the page cache, and touching the bytes
    // again maps them again. Keeps a long scan through one mapping small.
    void releasePages(size_t from, size_t length) const;
    // Set once a read went past the end of a file that shrank after it was mapped: the bytes
    // from there on are the fill byte, not the file's.
    bool cut() const { return guard_.cut(); }
    const volatile std::sig_atomic_t* cutFlag() const { return guard_.cutFlag(); }

   private:
    friend class RandomFile;
    void release();
    void* base_ = nullptr;
    size_t baseLength_ = 0;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    ShrinkGuard guard_;
  };
  // Maps `length` bytes from `offset` (both within the file). Returns an empty mapping when the
  // file cannot be mapped (a pipe or a special file system); callers then read instead. Should
  // the file shrink while it is mapped, reading past its end gives `fillOnShrink` bytes and marks
  // the mapping cut() rather than ending the process.
  Mapping map(uint64_t offset, size_t length, uint8_t fillOnShrink) const;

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
