#include "platform/terminal/utf8_decoder.h"

namespace wayfarlex {
namespace {

// A lead byte: how many continuation bytes follow, its own bits, and the range of the second
// byte (Table 3-7 of the Unicode standard).
struct Lead {
  int needed;
  char32_t bits;
  uint8_t low;
  uint8_t high;
};

bool leadOf(uint8_t byte, Lead& lead) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    lead = {1, byte & 0x1FU, 0x80, 0xBF};
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    lead = {2, byte & 0x0FU, static_cast<uint8_t>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<uint8_t>(byte == 0xED ? 0x9F : 0xBF)};
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    lead = {3, byte & 0x07U, static_cast<uint8_t>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<uint8_t>(byte == 0xF4 ? 0x8F : 0xBF)};
  } else {
    return false;
  }
  return true;
}

}  // namespace

Utf8Decoder::Output Utf8Decoder::feed(uint8_t byte) {
  Output out;
  if (needed_ > 0) {
    if (byte >= low_ && byte <= high_) {
      value_ = value_ << 6 | (byte & 0x3FU);
      low_ = 0x80;
      high_ = 0xBF;
      if (--needed_ == 0) out.chars[out.count++] = value_;
      return out;
    }
    // Broken off: the sequence is refused, and the byte starts afresh.
    needed_ = 0;
    out.chars[out.count++] = kInvalid;
  }
  Lead lead{};
  if (byte < 0x80) {
    out.chars[out.count++] = byte;
  } else if (leadOf(byte, lead)) {
    needed_ = lead.needed;
    value_ = lead.bits;
    low_ = lead.low;
    high_ = lead.high;
  } else {
    out.chars[out.count++] = kInvalid;
  }
  return out;
}

bool Utf8Decoder::abandon() {
  if (needed_ == 0) return false;
  needed_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
  return true;
}

}  // namespace wayfarlex
