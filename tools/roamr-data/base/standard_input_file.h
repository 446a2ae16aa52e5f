#pragma once

#include <filesystem>

namespace wayfarlex::data {

// Standard input as a file that can be read at any offset, for a data file given as "-": read
// where it is when it is a regular file (< ROAMR.RL), else first copied whole into an unnamed
// temporary file (under TMPDIR, else /tmp), which goes when the last opening of it is closed.
// Throws RuntimeError when it cannot be read or copied.
class StandardInputFile {
 public:
  StandardInputFile();
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;
  ~StandardInputFile();

  // A path that opens it again: /proc/self/fd/N.
  const std::filesystem::path& path() const { return path_; }

 private:
  int copy_ = -1;  // the temporary copy, when standard input is no regular file
  std::filesystem::path path_;
};

}  // namespace wayfarlex::data
