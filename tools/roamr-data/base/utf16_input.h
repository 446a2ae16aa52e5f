#pragma once

#include <iconv.h>

#include <streambuf>
#include <vector>

#include "roamr-data/base/input_kind.h"

namespace wayfarlex::data {

// UTF-16 text (what spreadsheets save as "Unicode text") passed on as UTF-8, block by block:
// the byte order mark is dropped, and a code unit with no reading (a lone surrogate, an odd
// last byte) becomes U+FFFD, which the CSV's checks then report.
class Utf16Input : public std::streambuf {
 public:
  // Throws std::system_error when the system's iconv lacks UTF-16.
  Utf16Input(std::streambuf& source, TextForm form);
  ~Utf16Input() override;
  Utf16Input(const Utf16Input&) = delete;
  Utf16Input& operator=(const Utf16Input&) = delete;

 protected:
  int_type underflow() override;

 private:
  bool fill();  // false at the end of the source

  std::streambuf& source_;
  iconv_t converter_;
  std::vector<char> in_;
  size_t held_ = 0;  // bytes of in_ not yet converted
  bool ended_ = false;
  bool markSkipped_ = false;
  std::vector<char> out_;
};

}  // namespace wayfarlex::data
