/*
 * Keeps bulky intermediate data in an unnamed file and reads it back. SpillFile gathers appended
 * bytes in a buffer and writes them at explicit offsets, with written_ marking where the buffer's
 * first byte belongs. SpillReader then walks one stretch of that file through a buffer of its own.
 * flush() has to come between the last append and the first read, because reads go to the file
 * alone.
 */
#include "listing/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/system/random_file.h"
#include "platform/system/runtime_error.h"
#include "platform/system/unnamed_file.h"

namespace wayfarlex {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;

[[noreturn]] void fail(int error) { throw RuntimeError(runtimeErrorForErrno(error)); }

}  // namespace

SpillFile::SpillFile(const std::filesystem::path& folder) : fd_(openUnnamedFile(folder)) {
  if (fd_ < 0) fail(errno);
  buffer_.reserve(kBufferBytes);
}

// The source is left with no descriptor, so that only one object closes it.
SpillFile::SpillFile(SpillFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      written_(std::exchange(other.written_, 0)),
      buffer_(std::move(other.buffer_)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    written_ = std::exchange(other.written_, 0);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SpillFile::append(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // There is room on entry, as a full buffer is flushed at once. With 1048000 bytes held,
    // appending 1000 takes 576, flushes, then buffers the other 424.
    const size_t room = kBufferBytes - buffer_.size();
    const size_t take = std::min(room, bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (buffer_.size() == kBufferBytes) flush();
  }
}

void SpillFile::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                                 static_cast<off_t>(written_ + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(errno);
    // Without this, a write that makes no progress would loop forever.
    if (put == 0) fail(ENOSPC);
    done += static_cast<size_t>(put);
  }
  // Advanced only once the whole buffer is out, so that after a failure size() is unchanged and
  // another flush() starts again at the same offset.
  written_ += buffer_.size();
  buffer_.clear();
}

// pread leaves the descriptor's position alone, so several readers can work through one file in
// turn.
size_t SpillFile::readAt(uint64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void SpillFile::readExactly(uint64_t offset, std::span<uint8_t> out) const {
  if (readAt(offset, out) != out.size()) throw RuntimeError(err::kInputPastEndOfFile);
}

// Keeps a pointer, so the file must outlive the reader and stay where it is. begin must not exceed
// end, and a bufferBytes of zero would keep read() from advancing.
SpillReader::SpillReader(const SpillFile& file, uint64_t begin, uint64_t end, size_t bufferBytes)
    : file_(&file), next_(begin), end_(end), buffer_(bufferBytes) {}

bool SpillReader::read(std::span<uint8_t> out) {
  while (!out.empty()) {
    if (at_ == used_) {
      // Part of `out` may already be filled when this returns false.
      if (next_ == end_) return false;
      // Never reads past the stretch: 10 bytes through a buffer of 4 come as 4, 4 and 2.
      const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), end_ - next_));
      used_ = file_->readAt(next_, std::span<uint8_t>(buffer_.data(), want));
      if (used_ != want) throw RuntimeError(err::kInputPastEndOfFile);
      next_ += used_;
      at_ = 0;
    }
    const size_t take = std::min(out.size(), used_ - at_);
    std::copy_n(buffer_.begin() + static_cast<ptrdiff_t>(at_), take, out.begin());
    at_ += take;
    out = out.subspan(take);
  }
  return true;
}

}  // namespace wayfarlex
