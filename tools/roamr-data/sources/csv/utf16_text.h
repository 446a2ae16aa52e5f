#pragma once

#include <streambuf>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// The byte order of UTF-16 text, told by its byte-order mark.
enum class Utf16Order { kLittleEndian, kBigEndian };

// The order of UTF-16 text whose first bytes are `start`, or nothing when it has no mark.
bool utf16Order(std::string_view start, Utf16Order& order);

// UTF-16 text (what spreadsheets save as "Unicode text") passed on as UTF-8, its byte-order
// mark dropped. A surrogate without its pair, or a last odd byte, reads as U+FFFD, which no
// listing takes, so the row that holds it is refused.
class Utf16ToUtf8 : public std::streambuf {
 public:
  Utf16ToUtf8(std::streambuf& source, Utf16Order order) : source_(source), order_(order) {}

 protected:
  int_type underflow() override;

 private:
  // The next 16-bit unit, or -1 at the end (-2 for a last odd byte).
  long nextUnit();

  std::streambuf& source_;
  Utf16Order order_;
  bool started_ = false;
  long pending_ = -3;  // a unit read after a lone high surrogate, to be read next; -3 for none
  std::vector<char> buffer_;
};

}  // namespace wayfarlex::data
