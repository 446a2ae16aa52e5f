/*
 * Opens command-line inputs, with "-" for standard input, and buffers their bytes in blocks while
 * counting them. Failure to open is returned as text in `problem`, with `stream` left null, so
 * callers must look there first.
 */
#include "roamr-data/base/input_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "roamr-data/base/file_kind.h"

namespace wayfarlex::data {

std::string inputName(const std::filesystem::path& path) {
  return path == "-" ? "standard input" : path.string();
}

OpenedInput openInput(const std::filesystem::path& path) {
  OpenedInput opened;
  if (path == "-") {
    opened.stream = &std::cin;
    return opened;
  }
  opened.file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*opened.file) {
    opened.problem = path.string() + ": cannot open: " + std::strerror(errno);
    return opened;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    opened.size = static_cast<uint64_t>(info.st_size);
  }
  // This points at the object the unique_ptr owns, so it stays good when the OpenedInput is moved.
  opened.stream = opened.file.get();
  return opened;
}

std::optional<std::string> inputFileRefusal(const std::filesystem::path& path,
                                            std::string_view why) {
  if (path == "-") return std::nullopt;
  struct stat info {};
  // stat follows links, so a symbolic link to a regular file is accepted.
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
  return path.string() + ": is " + fileKindOf(info.st_mode) + "; " + std::string(why);
}

CountingInput::int_type CountingInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const std::streamsize got =
      source_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // At the end the old pointers stay, both at the end of the last block, so consumed() still gives
  // the full count.
  if (got <= 0) return traits_type::eof();
  passed_ += static_cast<uint64_t>(got);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::string_view CountingInput::start() {
  // The view points into buffer_ and holds until the next refill. Once reading has begun, this
  // gives what is left of the current block.
  if (passed_ == 0) underflow();
  return {gptr(), static_cast<size_t>(egptr() - gptr())};
}

}  // namespace wayfarlex::data
