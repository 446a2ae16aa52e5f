#pragma once

#include <array>
#include <streambuf>

namespace wayfarlex::data {

// Standard output's bytes, written to descriptor 1 through a buffer that keeps why a write
// failed: the stream itself only knows that one did, and errno is long overwritten by the time
// the command ends.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer();

  // The errno of the write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  std::array<char, size_t{1} << 16> buffer_{};
  int error_ = 0;
};

}  // namespace wayfarlex::data
