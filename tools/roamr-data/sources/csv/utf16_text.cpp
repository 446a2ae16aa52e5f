/*
 * Each underflow() refills the buffer with the UTF-8 of up to 4096 characters. nextUnit() gives a
 * unit or a negative marker, and a unit read too early waits in pending_ for the next call. The
 * first refill drops the byte-order mark, so the source must still stand at its start.
 */
#include "roamr-data/sources/csv/utf16_text.h"

#include <utility>

#include "platform/system/code_page.h"

namespace wayfarlex::data {
namespace {

// The markers are negative because units run from 0 to 0xFFFF; kNoUnit must equal the value
// pending_ starts with.
constexpr long kEnd = -1;
constexpr long kOddByte = -2;
constexpr long kNoUnit = -3;
constexpr size_t kUnitsAtATime = 4096;

}  // namespace

bool utf16Order(std::string_view start, Utf16Order& order) {
  if (start.starts_with("\xFF\xFE")) {
    order = Utf16Order::kLittleEndian;
    return true;
  }
  if (start.starts_with("\xFE\xFF")) {
    order = Utf16Order::kBigEndian;
    return true;
  }
  return false;
}

long Utf16ToUtf8::nextUnit() {
  if (pending_ != kNoUnit) return std::exchange(pending_, kNoUnit);
  const int first = source_.sbumpc();
  if (first == traits_type::eof()) return kEnd;
  const int second = source_.sbumpc();
  if (second == traits_type::eof()) return kOddByte;
  return order_ == Utf16Order::kLittleEndian ? (second << 8) | first : (first << 8) | second;
}

Utf16ToUtf8::int_type Utf16ToUtf8::underflow() {
  if (!started_) {
    started_ = true;
    nextUnit();  // the byte-order mark
  }
  buffer_.clear();
  for (size_t n = 0; n < kUnitsAtATime; ++n) {
    long unit = nextUnit();
    if (unit == kEnd) break;
    // Stays so for a low half on its own and for a last odd byte.
    char32_t cp = U'\uFFFD';
    if (unit >= 0xD800 && unit < 0xDC00) {
      const long low = nextUnit();
      if (low >= 0xDC00 && low < 0xE000) {
        // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
             (static_cast<char32_t>(low) - 0xDC00);
      } else if (low == kEnd) {
        // The text ends inside a pair: U+FFFD is still passed on, then the loop stops.
        unit = kEnd;
      } else {
        // Not the pair's low half: a unit of its own, read next, not lost.
        pending_ = low;
      }
    } else if (unit >= 0 && (unit < 0xDC00 || unit >= 0xE000)) {
      cp = static_cast<char32_t>(unit);
    }
    std::string utf8;
    appendUtf8(utf8, cp);
    buffer_.insert(buffer_.end(), utf8.begin(), utf8.end());
    if (unit == kEnd || unit == kOddByte) break;
  }
  if (buffer_.empty()) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
  return traits_type::to_int_type(*gptr());
}

}  // namespace wayfarlex::data
