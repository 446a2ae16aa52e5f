/*
 * Finds a data file in one folder without regard to case, opens it read-only, and reads bytes or
 * fixed-length records from it by position. The opening accepts regular files only and turns a
 * missing file into an object with descriptor -1, which the read methods treat as empty. Reads
 * carry their own offset, so they share no file position and may come in any order. Failed system
 * calls in the opening and the reads leave as RuntimeError, with errno translated by one shared
 * table, while the read-ahead hints ignore failure.
 */
#include "platform/system/random_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/system/runtime_error.h"

namespace wayfarlex {

namespace {

// Folds only ASCII A-Z, byte by byte, so accented letters that differ in case do not match.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The file to open, or nullopt when there is none.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& directory,
                                                      std::string_view name) {
  std::error_code ec;
  const std::filesystem::path exact = directory / std::string(name);
  // symlink_status looks at the link itself, so a dangling link counts as found here and open()
  // then meets ENOENT.
  if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    return exact;
  }
  std::optional<std::filesystem::path> found;
  // The error code overloads keep an unreadable folder from throwing: the loop ends and whatever
  // was found so far, perhaps nothing, is the result.
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // The lowest name in byte order wins, so the choice does not depend on directory order.
    if (sameIgnoringCase(candidate, name) && (!found || candidate < found->filename().string())) {
      found = it->path();
    }
  }
  return found;
}

}  // namespace

int runtimeErrorForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kPermissionDenied;
    case EISDIR:
      return err::kPathFileAccessError;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENOSPC:
      return err::kDiskFull;
    case ENAMETOOLONG:
      return err::kBadFileName;
    case ENOMEM:
      return err::kOutOfMemory;
    case ENXIO:
    case ENODEV:
      return err::kDeviceUnavailable;
    case ENOMEDIUM:
      return err::kDiskNotReady;
    default:
      return err::kDeviceIoError;
  }
}

RandomFile RandomFile::open(const std::filesystem::path& directory, std::string_view name,
                            int recordLength) {
  const std::optional<std::filesystem::path> path = findIgnoringCase(directory, name);
  if (!path) {
    return RandomFile(-1, 0, recordLength);
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for good and through every signal.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A dangling link is as good as no file.
    if (errno == ENOENT) {
      return RandomFile(-1, 0, recordLength);
    }
    throw RuntimeError(runtimeErrorForErrno(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first because ::close may overwrite errno.
    const int error = errno;
    ::close(fd);
    throw RuntimeError(runtimeErrorForErrno(error));
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw RuntimeError(err::kPathFileAccessError);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw RuntimeError(err::kBadFileMode);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The length is a snapshot from the opening; readAt goes by what pread returns, not by this
  // value.
  RandomFile file(fd, static_cast<uint64_t>(info.st_size), recordLength);
  file.modifiedNs_ = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
  file.path_ = *path;
  return file;
}

// The source is left with descriptor -1, so its destructor does not close the file that the new
// object now owns.
RandomFile::RandomFile(RandomFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(std::exchange(other.length_, 0)),
      recordLength_(other.recordLength_),
      modifiedNs_(other.modifiedNs_),
      path_(std::move(other.path_)) {}

RandomFile& RandomFile::operator=(RandomFile&& other) noexcept {
  if (this != &other) {
    // Releases the descriptor held so far, which would leak once fd_ is overwritten; the
    // self-assignment test above keeps this from closing the very file being moved.
    close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = std::exchange(other.length_, 0);
    recordLength_ = other.recordLength_;
    modifiedNs_ = other.modifiedNs_;
    path_ = std::move(other.path_);
  }
  return *this;
}

RandomFile::~RandomFile() { close(); }

// Can be called repeatedly, since fd_ becomes -1 after the first call. The path and modification
// time stay readable.
void RandomFile::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  length_ = 0;
}

size_t RandomFile::readAt(uint64_t offset, std::span<uint8_t> out) const {
  if (fd_ < 0) {
    return 0;
  }
  size_t done = 0;
  // pread may deliver less than asked, so the loop goes on until the span is full or a read of 0
  // bytes marks the end of the file.
  while (done < out.size()) {
    const ssize_t got =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw RuntimeError(runtimeErrorForErrno(errno));
    }
    if (got == 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

std::optional<size_t> RandomFile::readCachedAt(uint64_t offset, std::span<uint8_t> out) const {
  if (fd_ < 0) return 0;
  size_t done = 0;
  while (done < out.size()) {
    iovec part{out.data() + done, out.size() - done};
    const ssize_t got = ::preadv2(fd_, &part, 1, static_cast<off_t>(offset + done), RWF_NOWAIT);
    if (got < 0) {
      if (errno == EINTR) continue;
      // The next bytes are not in the cache: what was gathered before them is returned, possibly
      // 0.
      if (errno == EAGAIN) break;
      // An older kernel or a file system without the flag: the caller reads as usual.
      if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) {
        // Bytes already copied are still reported; nullopt is kept for the case where nothing was
        // read.
        if (done == 0) return std::nullopt;
        break;
      }
      throw RuntimeError(runtimeErrorForErrno(errno));
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void RandomFile::adviseReadAhead(bool on) const {
  if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, on ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
}

void RandomFile::adviseWillNeed(uint64_t offset, uint64_t length) const {
  if (fd_ >= 0) {
    ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                    POSIX_FADV_WILLNEED);
  }
}

// `out` must hold at least recordLength_ bytes. With 128-byte records in a 300-byte file, record 3
// starts at 256, gets 44 bytes and is padded with 84; record 4 starts at 384, gets none and
// throws.
void RandomFile::readRecord(int64_t n, std::span<uint8_t> out, uint8_t padByte) const {
  if (n < 1) {
    throw RuntimeError(err::kBadRecordNumber);
  }
  // Both factors are widened before multiplying, so offsets beyond the range of int are not cut
  // off.
  const uint64_t offset = static_cast<uint64_t>(n - 1) * static_cast<uint64_t>(recordLength_);
  const size_t got = readAt(offset, out.first(static_cast<size_t>(recordLength_)));
  if (got == 0) {
    throw RuntimeError(err::kBadRecordNumber);
  }
  std::fill(out.begin() + static_cast<ptrdiff_t>(got), out.begin() + recordLength_, padByte);
}

}  // namespace wayfarlex
