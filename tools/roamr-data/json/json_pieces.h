#pragma once

#include <simdjson.h>

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "roamr-data/json/json_items.h"

namespace wayfarlex::data {

// The pieces of a JSON stream (see JsonItemSplitter), each parsed whole by simdjson: what both
// JSON sources read, feature by feature or element by element.
class JsonPieces {
 public:
  using Piece = JsonItemSplitter::Piece;

  JsonPieces(std::istream& in, std::string_view itemsKey) : splitter_(*in.rdbuf(), itemsKey) {}

  // The next piece. For kItem and kRest its value is in `value`, good until the next call; for
  // kMalformed (brackets that do not match, or a piece the parser refuses) problem() says why.
  Piece next(simdjson::dom::element& value);
  const std::string& problem() const { return problem_; }

 private:
  JsonItemSplitter splitter_;
  simdjson::dom::parser parser_;
  std::string bytes_;
  std::string problem_;
};

// A member of an object; nothing when the value is not an object or has no such member.
std::optional<simdjson::dom::element> memberOf(simdjson::dom::element value, std::string_view key);
// The text of a string value; nothing for any other value, or none.
std::optional<std::string_view> textOf(std::optional<simdjson::dom::element> value);

}  // namespace wayfarlex::data
