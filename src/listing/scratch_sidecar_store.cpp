/*
 * Appended bytes gather in a memory buffer and reach the descriptor in large sequential writes,
 * while reads and patches go straight to the file by offset. written_ marks where the file's part
 * ends and the buffer's begins, so an access reaching past it flushes first. Failed calls throw,
 * except that interrupted ones are retried.
 */
#include "listing/scratch_sidecar_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/system/unnamed_file.h"

namespace wayfarlex {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;

[[noreturn]] void fail(int error) {
  throw std::system_error(error, std::generic_category(), "a scratch file of the sidecar");
}

}  // namespace

ScratchSidecarStore::ScratchSidecarStore(const std::filesystem::path& folder)
    : fd_(openUnnamedFile(folder.empty() ? std::filesystem::path(".") : folder)) {
  if (fd_ < 0) fail(errno);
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
    // Advances with each partial write, so the next pass continues at the matching file offset.
    written_ += static_cast<uint64_t>(done);
  }
  buffer_.clear();
}

void ScratchSidecarStore::append(std::span<const uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > kBufferBytes) flush();
  // Nothing buffered is lost by the assign: a piece this large beside a non-empty buffer exceeds
  // the limit, so the flush above has emptied it.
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
    // End of file inside the range: retrying would loop forever.
    if (got == 0) fail(EIO);
    done += static_cast<size_t>(got);
  }
}

void ScratchSidecarStore::writeAt(uint64_t offset, std::span<const uint8_t> bytes) {
  // Without this, a later flush would write the old buffered bytes over the patch.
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
