#pragma once

#include <string_view>

namespace wayfarlex {

// The vendor's line under every listing on screen and at the foot of every printed page.
inline constexpr std::string_view kVendorNotice = "Copyright (c) Tressandrell Software, Inc.";

}  // namespace wayfarlex
