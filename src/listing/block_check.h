#pragma once

#include <cstdint>
#include <span>

namespace wayfarlex {

// The check every block of a sidecar carries: a fast check of a run of bytes (eight lanes of a
// multiply, mixed at the end), not a cryptographic one. It tells a damaged or foreign block, not
// a forged one; the seed keeps one block from passing for another.
uint64_t sidecarCheckOf(std::span<const uint8_t> bytes, uint64_t seed);

}  // namespace wayfarlex
