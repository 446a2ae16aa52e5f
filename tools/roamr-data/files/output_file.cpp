/*
 * Writes a file under a temporary name and moves it over the target in one rename. Bytes collect
 * in a buffer that flush() empties into the descriptor; finish() flushes, syncs and closes, and
 * place() renames, so finish() must come first. The temporary path stays noted for signal cleanup
 * from its creation until it is renamed or removed.
 */
#include "roamr-data/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "roamr-data/base/file_kind.h"
#include "roamr-data/files/temporary_cleanup.h"

namespace wayfarlex::data {
namespace {

constexpr size_t kBufferBytes = size_t{4} << 20;

// Takes the reason from errno, so it must be reached before another call overwrites that.
[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The permissions the output gets: an existing file's own, or what a new file would get.
mode_t permissionsFor(const std::filesystem::path& target) {
  struct stat info {};
  // lstat() sees a link as itself, so it is refused instead of being judged by the file it points
  // to.
  if (::lstat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      throw OutputRefused(target.string() + " is " + fileKindOf(info.st_mode) +
                          "; only a regular file is replaced");
    }
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
    return info.st_mode & 07777;
  }
  if (errno != ENOENT) fail("cannot look at " + target.string());
  // umask() only reads by setting: put it straight back.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target)
    : OutputFile(target, permissionsFor(target)) {}

OutputFile::OutputFile(std::filesystem::path target, mode_t permissions)
    : target_(std::move(target)) {
  // Refuses what is not a regular file, whichever permissions the output gets.
  permissionsFor(target_);
  buffer_.reserve(kBufferBytes);
  // ROAMR.RL gives the pattern .ROAMR.RL.XXXXXX, whose six X's mkstemp() fills in. It stays in the
  // target's folder because rename() cannot cross file systems.
  std::string pattern = (folderOf(target_) / ("." + target_.filename().string() + ".XXXXXX"));
  {
    const CleanupSignalsBlocked blocked;
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
      fail("cannot create a file in " + folderOf(target_).string());
    }
    temporary_ = pattern;
    cleanupSlot_ = noteTemporary(temporary_.c_str());
  }
  // mkstemp makes the file private.
  if (::fchmod(fd_, permissions) != 0) {
    // The destructor does not run when this constructor throws, so the file is removed here, with
    // errno kept aside because the removal may change it.
    const int error = errno;
    removeTemporary();
    errno = error;
    fail("cannot set the permissions of " + temporary_.string());
  }
}

OutputFile::~OutputFile() {
  if (!committed_) removeTemporary();
}

void OutputFile::removeTemporary() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    const CleanupSignalsBlocked blocked;
    ::unlink(temporary_.c_str());
    forgetTemporary(cleanupSlot_);
    cleanupSlot_ = -1;
  }
}

void OutputFile::flush() {
  const uint8_t* data = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("cannot write " + temporary_.string());
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  buffer_.clear();
}

void OutputFile::readAt(uint64_t offset, std::span<uint8_t> bytes) {
  flush();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t read =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      // At the end of the file pread() returns 0 and sets no errno, so fail() is given one.
      if (read == 0) errno = EIO;
      fail("cannot read back " + temporary_.string());
    }
    done += static_cast<size_t>(read);
  }
}

void OutputFile::writeAt(uint64_t offset, std::span<const uint8_t> bytes) {
  flush();
  size_t done = 0;
  while (done < bytes.size()) {
    // pwrite() leaves the file offset alone, so the next flush() still appends at the end.
    const ssize_t written =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write " + temporary_.string());
    }
    done += static_cast<size_t>(written);
  }
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  // With 4194000 bytes buffered, 512 more would pass the limit of 4194304, so the buffer is
  // emptied first.
  if (buffer_.size() + bytes.size() > kBufferBytes) {
    flush();
  }
  if (bytes.size() >= kBufferBytes) {
    buffer_.assign(bytes.begin(), bytes.end());
    flush();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::commit() {
  finish();
  place();
}

void OutputFile::finish() {
  // A second call finds the descriptor closed and does nothing.
  if (fd_ < 0) return;
  flush();
  if (::fsync(fd_) != 0) {
    fail("cannot write " + temporary_.string());
  }
  const int fd = fd_;
  // Cleared before close() is checked, so that removeTemporary() does not close the same number
  // again after a failure.
  fd_ = -1;
  if (::close(fd) != 0) {
    fail("cannot write " + temporary_.string());
  }
}

void OutputFile::place() {
  {
    const CleanupSignalsBlocked blocked;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      fail("cannot replace " + target_.string());
    }
    // The temporary name no longer exists, so neither the destructor nor the signal handler may
    // unlink it from here on.
    committed_ = true;
    forgetTemporary(cleanupSlot_);
    cleanupSlot_ = -1;
  }
  // The rename itself is on disk only once the folder is.
  const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace wayfarlex::data
