#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wayfarlex::data {

// The tags in the other_tags field of an OpenStreetMap layer that GIS tools export:
// "k"=>"v","k2"=>"v2", a quote or backslash inside a key or value escaped with a backslash.
// nullopt when the text is not in that form.
using OtherTags = std::vector<std::pair<std::string, std::string>>;
std::optional<OtherTags> parseOtherTags(std::string_view text);

}  // namespace wayfarlex::data
