#include "listing/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/system/random_file.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;

int openUnnamed(const std::filesystem::path& folder) {
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
  // O_TMPFILE where the file system has it; otherwise a name that is removed at once.
  int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = (where / ".spill-XXXXXX").string();
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw RuntimeError(runtimeErrorForErrno(errno));
  ::unlink(pattern.c_str());
  return fd;
}

}  // namespace

SpillFile::SpillFile(const std::filesystem::path& folder) : fd_(openUnnamed(folder)) {}

SpillFile::SpillFile(SpillFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), buffer_(std::move(other.buffer_)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SpillFile::append(std::span<const uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  size_ += bytes.size();
  if (buffer_.size() >= kBufferBytes) flush();
}

void SpillFile::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw RuntimeError(put < 0 ? runtimeErrorForErrno(errno) : err::kDiskFull);
    done += static_cast<size_t>(put);
  }
  buffer_.clear();
}

void SpillFile::readAt(uint64_t offset, std::span<uint8_t> out) {
  if (!buffer_.empty()) flush();
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw RuntimeError(got < 0 ? runtimeErrorForErrno(errno) : err::kInputPastEndOfFile);
    done += static_cast<size_t>(got);
  }
}

}  // namespace wayfarlex
