/*
 * Parses, one by one, the pieces that a splitter cuts from a JSON stream, and looks up members
 * without raising errors. An element from next() lives in the parser's own document, so it is
 * valid only until the next call.
 */
#include "roamr-data/json/json_pieces.h"

namespace wayfarlex::data {

JsonPieces::Piece JsonPieces::next(simdjson::dom::element& value) {
  const Piece piece = splitter_.next(bytes_);
  if (piece == Piece::kMalformed) problem_ = bytes_;
  if (piece != Piece::kItem && piece != Piece::kRest) return piece;
  // The parser reads a little past the end of its text.
  bytes_.reserve(bytes_.size() + simdjson::SIMDJSON_PADDING);
  // The false stops the parser from copying the text, which relies on the padding reserved above.
  if (const auto error = parser_.parse(bytes_.data(), bytes_.size(), false).get(value)) {
    problem_ = simdjson::error_message(error);
    return Piece::kMalformed;
  }
  return piece;
}

std::optional<simdjson::dom::element> memberOf(simdjson::dom::element value, std::string_view key) {
  simdjson::dom::object members;
  simdjson::dom::element member;
  if (value.get(members) != simdjson::SUCCESS || members.at_key(key).get(member)) {
    return std::nullopt;
  }
  return member;
}

// Takes an optional so that memberOf() can be passed straight in; a number gives nothing, not its
// digits.
std::optional<std::string_view> textOf(std::optional<simdjson::dom::element> value) {
  std::string_view text;
  if (!value || value->get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

}  // namespace wayfarlex::data
