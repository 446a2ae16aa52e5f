#include "roamr-data/sources/osm/long_value_cut.h"

#include <fcntl.h>

#include <cerrno>
#include <osmium/io/any_compression.hpp>
#include <osmium/io/file.hpp>
#include <osmium/osm/types.hpp>
#include <string>
#include <string_view>
#include <system_error>

namespace wayfarlex::data {
namespace {

// The XML is walked byte by byte: text, markup between < and >, a quoted value in markup, and
// a comment, whose quotes are no values.
class ValueCutter {
 public:
  explicit ValueCutter(OutputFile& out) : out_(out) {}

  void feed(std::string_view bytes) {
    for (const char c : bytes) take(c);
    flush();
  }

  void finish() {
    if (state_ == State::kValue) emitValue();  // unterminated: the reader tells it
    flush();
  }

  int64_t cut() const { return cut_; }

 private:
  enum class State { kText, kMarkup, kValue, kComment };

  void take(char c) {
    switch (state_) {
      case State::kText:
        if (c == '<') {
          state_ = State::kMarkup;
          markupStart_.clear();
        }
        emit(c);
        return;
      case State::kMarkup:
        if (markupStart_.size() < 3) {
          markupStart_ += c;
          if (markupStart_ == "!--") {
            state_ = State::kComment;
            dashes_ = 0;
          }
        }
        if (c == '"' || c == '\'') {
          quote_ = c;
          value_.clear();
          state_ = State::kValue;
        } else if (c == '>') {
          state_ = State::kText;
        }
        emit(c);
        return;
      case State::kValue:
        if (c == quote_) {
          emitValue();
          emit(c);
          state_ = State::kMarkup;
        } else {
          value_ += c;
        }
        return;
      case State::kComment:
        emit(c);
        if (c == '>' && dashes_ >= 2) state_ = State::kText;
        dashes_ = c == '-' ? dashes_ + 1 : 0;
        return;
    }
  }

  // The value, cut when the reader would refuse it: its entities decode to no more bytes than
  // they take, so a cut at the limit is within it.
  void emitValue() {
    if (value_.size() > osmium::max_osm_string_length) {
      size_t end = osmium::max_osm_string_length;
      while (end > 0 && (static_cast<unsigned char>(value_[end]) & 0xC0) == 0x80) --end;
      const size_t amp = value_.rfind('&', end == 0 ? 0 : end - 1);
      if (amp != std::string::npos && value_.find(';', amp) >= end) end = amp;
      value_.resize(end);
      ++cut_;
    }
    pending_ += value_;
    value_.clear();
  }

  void emit(char c) { pending_ += c; }

  void flush() {
    out_.write({reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size()});
    pending_.clear();
  }

  OutputFile& out_;
  State state_ = State::kText;
  std::string markupStart_;
  std::string value_;
  std::string pending_;
  char quote_ = '"';
  int dashes_ = 0;  // in a row, in a comment
  int64_t cut_ = 0;
};

}  // namespace

int64_t copyWithLongValuesCut(const std::filesystem::path& input, OutputFile& copy) {
  const osmium::io::File file{input.string()};
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open");
  // The decompressor owns the descriptor and closes it.
  const std::unique_ptr<osmium::io::Decompressor> decompressor =
      osmium::io::CompressionFactory::instance().create_decompressor(file.compression(), fd);
  ValueCutter cutter(copy);
  for (std::string chunk = decompressor->read(); !chunk.empty(); chunk = decompressor->read()) {
    cutter.feed(chunk);
  }
  decompressor->close();
  cutter.finish();
  copy.finish();
  return cutter.cut();
}

}  // namespace wayfarlex::data
