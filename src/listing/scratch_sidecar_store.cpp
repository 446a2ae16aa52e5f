#include "listing/scratch_sidecar_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace wayfarlex {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;

[[noreturn]] void fail(int error) {
  throw std::system_error(error, std::generic_category(), "a scratch file of the sidecar");
}

// A file in `folder` that no name points at: O_TMPFILE where the file system has it, else a
// name made and removed at once.
int unnamedFileIn(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno);
#endif
  std::string pattern = (folder / ".wayfarlex-scratch.XXXXXX").string();
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) fail(errno);
  ::unlink(pattern.c_str());
  return named;
}

}  // namespace

ScratchSidecarStore::ScratchSidecarStore(const std::filesystem::path& folder)
    : fd_(unnamedFileIn(folder.empty() ? std::filesystem::path(".") : folder)) {
  buffer_.reserve(kBufferBytes);
}

ScratchSidecarStore::~ScratchSidecarStore() {
  if (fd_ >= 0) ::close(fd_);
}

void ScratchSidecarStore::flush() {
  const uint8_t* at = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t done = ::pwrite(fd_, at, left, static_cast<off_t>(written_));
    if (done < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    at += done;
    left -= static_cast<size_t>(done);
    written_ += static_cast<uint64_t>(done);
  }
  buffer_.clear();
}

void ScratchSidecarStore::append(std::span<const uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > kBufferBytes) flush();
  if (bytes.size() >= kBufferBytes) {
    buffer_.assign(bytes.begin(), bytes.end());
    flush();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void ScratchSidecarStore::readAt(uint64_t offset, std::span<uint8_t> bytes) {
  if (offset + bytes.size() > written_) flush();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t got =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) fail(EIO);
    done += static_cast<size_t>(got);
  }
}

void ScratchSidecarStore::writeAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (offset + bytes.size() > written_) flush();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(errno);
    done += static_cast<size_t>(put);
  }
}

}  // namespace wayfarlex
