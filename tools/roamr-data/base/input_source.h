#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// An input file named on the command line, opened for reading: "-" is standard input.
struct OpenedInput {
  std::unique_ptr<std::ifstream> file;  // empty for standard input
  std::istream* stream = nullptr;
  uint64_t size = 0;    // the length of a regular file, 0 when unknown (a pipe)
  std::string problem;  // "NAME: cannot open: REASON" when it could not be opened
};
OpenedInput openInput(const std::filesystem::path& path);

// Why an input named on the command line is not read ("NAME: is a FIFO; ..."), told by stat so
// that nothing is opened (opening a FIFO waits for a writer); nullopt for standard input ("-"),
// a regular file, or a name that is not there (told when it is opened). `why` follows the kind.
std::optional<std::string> inputFileRefusal(
    const std::filesystem::path& path,
    std::string_view why = "build reads a regular file, or standard input given as -");

// The name an input goes by in messages: "standard input" for "-".
std::string inputName(const std::filesystem::path& path);

// Passes the bytes of another stream buffer on in large blocks, counting them, so that a long
// command can tell the share of its input read. start() shows the first block before anything
// is taken from it, to look at a header. Read errors of the source go through as they come
// (std::ios_base::failure from a file).
class CountingInput : public std::streambuf {
 public:
  explicit CountingInput(std::streambuf& source) : source_(source), buffer_(kBlockBytes) {}

  // Bytes taken from this buffer so far.
  uint64_t consumed() const { return passed_ - static_cast<uint64_t>(egptr() - gptr()); }
  // The first block of the input (less when the input is shorter), not yet taken.
  std::string_view start();

 protected:
  int_type underflow() override;

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 16;
  std::streambuf& source_;
  std::vector<char> buffer_;
  uint64_t passed_ = 0;  // bytes read from the source
};

}  // namespace wayfarlex::data
