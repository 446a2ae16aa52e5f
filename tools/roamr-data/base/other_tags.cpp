/*
 * Splits a list of quoted key=>value pairs in one pass from left to right. The helpers share a
 * single offset, each leaving it just past what it consumed, and the first mismatch ends the parse
 * with nullopt, dropping the pairs already read.
 */
#include "roamr-data/base/other_tags.h"

namespace wayfarlex::data {
namespace {

// A quoted string at `at`, moving `at` past it.
std::optional<std::string> quoted(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string value;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return value;
    }
    // The backslash is dropped and the character after it taken literally, so an escaped quote
    // cannot end the string: a\"b gives a"b.
    if (c == '\\' && at + 1 < text.size()) ++at;
    value.push_back(text[at]);
  }
  return std::nullopt;
}

void skipSpaces(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

}  // namespace

// Empty or all-blank text gives an empty list, not nullopt. Repeated keys are all kept, in order.
std::optional<OtherTags> parseOtherTags(std::string_view text) {
  OtherTags tags;
  size_t at = 0;
  skipSpaces(text, at);
  while (at < text.size()) {
    std::optional<std::string> key = quoted(text, at);
    skipSpaces(text, at);
    if (!key || text.substr(at, 2) != "=>") return std::nullopt;
    at += 2;
    skipSpaces(text, at);
    std::optional<std::string> value = quoted(text, at);
    if (!value) return std::nullopt;
    tags.emplace_back(std::move(*key), std::move(*value));
    skipSpaces(text, at);
    if (at < text.size()) {
      if (text[at] != ',') return std::nullopt;
      ++at;
      skipSpaces(text, at);
    }
  }
  return tags;
}

}  // namespace wayfarlex::data
