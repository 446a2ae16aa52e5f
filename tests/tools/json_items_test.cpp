/*
 * Checks that a reader of JSON text cuts each item off the top-level "features" array as a piece
 * of its own, then gives the rest of the text with that array emptied. Each table row is read by
 * one splitter, its pieces become labelled strings in the order they come, and that list is
 * compared with the row's. So order counts: items come before the rest of the object that held
 * them.
 */
#include "roamr-data/json/json_items.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace wayfarlex::testing {
namespace {

using Piece = data::JsonItemSplitter::Piece;

// The pieces of a text, "item:BYTES" and "rest:BYTES", up to the end or a fault.
std::vector<std::string> piecesOf(const std::string& text) {
  std::istringstream in(text);
  data::JsonItemSplitter splitter(*in.rdbuf(), "features");
  std::vector<std::string> pieces;
  std::string bytes;
  for (;;) {
    const Piece piece = splitter.next(bytes);
    if (piece == Piece::kEnd) return pieces;
    // A fault ends the list but keeps the pieces before it: the collection cut short gives its
    // first item, then "malformed".
    if (piece == Piece::kTooDeep) return (pieces.push_back("too deep"), pieces);
    if (piece == Piece::kMalformed) return (pieces.push_back("malformed"), pieces);
    // The parentheses matter: + binds tighter than ?:, so without them an item's bytes would be
    // dropped and only "rest:" would get any.
    pieces.push_back((piece == Piece::kItem ? "item:" : "rest:") + bytes);
  }
}

TEST(JsonItemSplitter, SplitsTheItemsOffTheirTextWhateverTheyHold) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> pieces;
  };
  // The last three rows pin the depth limit: 64 open brackets pass, 65 are refused, and nesting
  // far past the limit inside an item must end in "too deep", not in an exhausted stack, after the
  // item before it was given.
  const Case cases[] = {
      {"a collection",
       R"({"type":"FeatureCollection","features":[{"a":1}, {"b":[2]}]})",
       {"item:{\"a\":1}", "item:{\"b\":[2]}",
        R"(rest:{"type":"FeatureCollection","features":[]})"}},
      {"the items before the type, spaced",
       "{ \"features\" : [\n {\"a\":1} ,\n 2 , \"x\" , null ] , \"type\" : \"FeatureCollection\" }",
       {"item:{\"a\":1}", "item:2", "item:\"x\"", "item:null",
        R"(rest:{ "features" : [] , "type" : "FeatureCollection" })"}},
      {"brackets and quotes in strings",
       R"({"features":[{"k":"]} \" [{"}],"name":"a \"features\": ["})",
       {R"(item:{"k":"]} \" [{"})", R"(rest:{"features":[],"name":"a \"features\": ["})"}},
      {"the key deeper down is not split",
       R"({"type":"Feature","properties":{"features":[1,2]}})",
       {R"(rest:{"type":"Feature","properties":{"features":[1,2]}})"}},
      {"a value named features is no key",
       R"({"name":"features","x":[1]})",
       {R"(rest:{"name":"features","x":[1]})"}},
      {"a sequence, one a line", "{\"a\":1}\n{\"b\":2}\n", {"rest:{\"a\":1}", "rest:{\"b\":2}"}},
      {"record separators", "\x1e{\"a\":1}\n\x1e{\"b\":2}\n", {"rest:{\"a\":1}", "rest:{\"b\":2}"}},
      {"a byte order mark first", "\xef\xbb\xbf{\"a\":1}", {"rest:{\"a\":1}"}},
      {"an empty array of items", R"({"features":[]})", {R"(rest:{"features":[]})"}},
      {"empty", " \n ", {}},
      {"cut short", R"({"features":[{"a":1},{"b":)", {"item:{\"a\":1}", "malformed"}},
      {"a string cut short", R"({"a":"b)", {"malformed"}},
      {"too many closing", R"({"a":1}})", {"rest:{\"a\":1}", "malformed"}},
      {"not an object", "42", {"malformed"}},
      {"64 levels",
       std::string(64, '[') + std::string(64, ']'),
       {"rest:" + std::string(64, '[') + std::string(64, ']')}},
      {"65 levels", std::string(65, '[') + std::string(65, ']'), {"too deep"}},
      {"300,000 levels in an item",
       R"({"features":[{"a":1},)" + std::string(300000, '[') + std::string(300000, ']') + "]}",
       {"item:{\"a\":1}", "too deep"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(piecesOf(c.text), c.pieces) << c.what;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
