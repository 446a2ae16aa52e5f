#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wayfarlex {

constexpr int kPrintZoneWidth = 14;

// A number as the program's print statement writes it: a sign position (blank or "-"), the
// digits, one trailing blank. 7 is " 7 ", -7 is "-7 ".
std::string numberText(long value);
// The same, written into `out` without allocating; returns its length.
inline constexpr size_t kNumberTextCapacity = 24;
size_t numberTextInto(long value, std::array<char, kNumberTextCapacity>& out);

// The first print zone column (0-based, a multiple of 14) strictly to the right of `column0`:
// where the print statement's comma moves the cursor.
int nextPrintZone(int column0);

// `count` copies of `ch`; empty when count <= 0.
std::string repeatChar(int count, uint8_t ch);

}  // namespace wayfarlex
