/*
 * Hashes bytes to 64 bits: full 64-byte strides feed eight lanes, and leftovers feed the value
 * that finally folds the lanes in.
 */
#include "listing/block_check.h"

#include <array>
#include <cstring>

namespace wayfarlex {

uint64_t sidecarCheckOf(std::span<const uint8_t> bytes, uint64_t seed) {
  constexpr uint64_t kMul = 0xBF58476D1CE4E5B9ULL;
  std::array<uint64_t, 8> lane{};
  for (size_t k = 0; k < lane.size(); ++k) lane[k] = seed * 0x9E3779B97F4A7C15ULL + k;
  size_t i = 0;
  for (; i + 64 <= bytes.size(); i += 64) {
    for (size_t k = 0; k < lane.size(); ++k) {
      uint64_t word = 0;
      // The copy allows unaligned input; the word, and so the check, follows the machine's byte
      // order.
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lane[k] = (lane[k] ^ word) * kMul;
    }
  }
  uint64_t h = bytes.size() ^ seed;
  // Of 130 bytes, the last two are mixed here singly.
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kMul;
  for (uint64_t l : lane) {
    h = (h ^ l ^ (l >> 32)) * kMul;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace wayfarlex
