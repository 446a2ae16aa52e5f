#include "roamr-data/base/utf16_input.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace wayfarlex::data {
namespace {

constexpr size_t kBlockBytes = size_t{1} << 16;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

Utf16Input::Utf16Input(std::streambuf& source, TextForm form)
    : source_(source),
      converter_(iconv_open("UTF-8", form == TextForm::kUtf16Be ? "UTF-16BE" : "UTF-16LE")),
      in_(kBlockBytes),
      // Each code unit of two bytes gives at most three bytes of UTF-8.
      out_(kBlockBytes * 2 + 8) {
  // iconv_open's (iconv_t)-1, told without casting a number to a pointer.
  if (reinterpret_cast<intptr_t>(converter_) == -1) {
    throw std::system_error(errno, std::generic_category(), "cannot convert UTF-16 text");
  }
}

Utf16Input::~Utf16Input() { iconv_close(converter_); }

bool Utf16Input::fill() {
  if (!ended_ && held_ < in_.size()) {
    const std::streamsize got =
        source_.sgetn(in_.data() + held_, static_cast<std::streamsize>(in_.size() - held_));
    if (got <= 0) ended_ = true;
    held_ += got > 0 ? static_cast<size_t>(got) : 0;
  }
  if (!markSkipped_ && held_ >= 2) {
    std::memmove(in_.data(), in_.data() + 2, held_ - 2);
    held_ -= 2;
    markSkipped_ = true;
  }
  return held_ > 0;
}

Utf16Input::int_type Utf16Input::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  size_t made = 0;
  while (made == 0 && fill()) {
    char* from = in_.data();
    size_t fromLeft = held_;
    char* to = out_.data();
    size_t toLeft = out_.size();
    const size_t result = iconv(converter_, &from, &fromLeft, &to, &toLeft);
    made = out_.size() - toLeft;
    if (result == static_cast<size_t>(-1) && (errno == EILSEQ || (errno == EINVAL && ended_))) {
      // A unit with no reading, or an odd byte at the end: one replacement for its two bytes.
      if (toLeft >= kReplacement.size()) {
        std::memcpy(to, kReplacement.data(), kReplacement.size());
        made += kReplacement.size();
      }
      const size_t skip = std::min<size_t>(2, fromLeft);
      from += skip;
      fromLeft -= skip;
    }
    std::memmove(in_.data(), from, fromLeft);
    held_ = fromLeft;
    if (made == 0 && ended_ && held_ == 0) break;
  }
  if (made == 0) return traits_type::eof();
  setg(out_.data(), out_.data(), out_.data() + made);
  return traits_type::to_int_type(*gptr());
}

}  // namespace wayfarlex::data
