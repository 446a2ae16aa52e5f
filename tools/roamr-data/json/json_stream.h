#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wayfarlex::data {

using Json = nlohmann::json;

// Nesting deeper than this is refused: the deepest GeoJSON geometry needs eight levels, and no
// reader of a value ever goes deeper than it.
inline constexpr size_t kMostJsonDepth = 64;

// How a reading of JSON texts ended.
struct JsonStreamEnd {
  bool ok = true;
  std::string problem;  // the parser's reason, or the nesting refused
  bool tooDeep = false;
};

// Reads the JSON texts of `in` one after another, as a GeoJSON sequence holds them (whitespace or
// a record separator between them). The elements of an array under `itemsKey` in a top-level
// object go to `item` one at a time, each a value of its own; what remains of each top-level
// text when it ends goes to `rest`. Memory grows with the largest element, not the input, and no
// value deeper than kMostJsonDepth is ever made. An exception thrown by a callback goes through.
JsonStreamEnd streamJson(std::istream& in, std::string_view itemsKey,
                         const std::function<void(Json& element)>& item,
                         const std::function<void(Json& rest)>& rest);

}  // namespace wayfarlex::data
