#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// The SHA-256 digest of `text` (FIPS 180-4).
std::array<uint8_t, 32> sha256(std::string_view text);

// 'sha256-BASE64' for a Content-Security-Policy: the hash that lets one inline script or style
// of a page run, and nothing else.
std::string cspHashSource(std::string_view text);

}  // namespace wayfarlex::data
