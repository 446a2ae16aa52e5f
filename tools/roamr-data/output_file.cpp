/*
 * Bytes gather in a buffer of 4 MiB and reach the temporary file through flush(), which commit()
 * calls once more before it syncs, closes and renames. fd_ and committed_ tell the destructor what
 * is left to undo. Nothing more can be written after commit(), as fd_ is then -1.
 */
#include "roamr-data/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace wayfarlex::data {
namespace {

constexpr size_t kBufferBytes = size_t{4} << 20;

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
  // In the target's own folder, because rename() cannot cross file systems. For out/a.dat the
  // pattern is out/.a.dat.XXXXXX, and mkstemp fills in the last six characters in place.
  std::string pattern = (folderOf(target_) / ("." + target_.filename().string() + ".XXXXXX"));
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) {
    fail("cannot create a file in " + folderOf(target_).string());
  }
  temporary_ = pattern;
  // mkstemp makes the file private; a data file is for everyone to read.
  ::fchmod(fd_, 0644);
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  if (!committed_ && !temporary_.empty()) {
    ::unlink(temporary_.c_str());
  }
}

void OutputFile::flush() {
  const uint8_t* data = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    // write() may take fewer bytes than asked; the loop goes on from where it stopped.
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

void OutputFile::write(std::span<const uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > kBufferBytes) {
    flush();
  }
  // buffer_ is empty by now, so a piece this large goes out whole and in order.
  if (bytes.size() >= kBufferBytes) {
    buffer_.assign(bytes.begin(), bytes.end());
    flush();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::commit() {
  flush();
  // Before the rename, or a crash could leave the target's name on incomplete data.
  if (::fsync(fd_) != 0) {
    fail("cannot write " + temporary_.string());
  }
  const int fd = fd_;
  // Given up before close(), so that the destructor does not close the same descriptor again when
  // close() fails.
  fd_ = -1;
  if (::close(fd) != 0) {
    fail("cannot write " + temporary_.string());
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail("cannot replace " + target_.string());
  }
  committed_ = true;
  // The rename itself is on disk only once the folder is.
  const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace wayfarlex::data
