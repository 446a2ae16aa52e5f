#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// Nesting deeper than this is refused: the deepest GeoJSON geometry needs eight levels.
inline constexpr size_t kMostItemDepth = 64;

// Splits the JSON texts of a stream (one after another, as a GeoJSON sequence holds them, with
// whitespace or record separators between them) into pieces small enough to parse whole: each
// element of the array under `itemsKey` in a top-level object, and each top-level text with
// that array emptied. Memory grows with the largest piece, not the stream. Only the structure
// is followed here (strings, escapes, brackets, by a loop rather than recursion); a piece's
// parser finds its other faults.
class JsonItemSplitter {
 public:
  JsonItemSplitter(std::streambuf& in, std::string_view itemsKey) : in_(in), itemsKey_(itemsKey) {}

  enum class Piece {
    kItem,      // an element of the array
    kRest,      // what is left of a top-level text, once it ends
    kEnd,       // no more texts
    kTooDeep,   // nested deeper than kMostItemDepth
    kMalformed  // brackets that do not match, or a text that is not an object or array
  };
  // The next piece, its bytes in `bytes` (kItem, kRest); the reason in `bytes` for kMalformed.
  Piece next(std::string& bytes);

 private:
  int get() { return in_.sbumpc(); }

  std::streambuf& in_;
  std::string itemsKey_;
  std::string rest_;
  size_t depth_ = 0;        // open brackets of the current text
  size_t itemDepth_ = 0;    // the depth inside the items' array; 0 outside it
  bool inItem_ = false;     // an element of the items is being read
  bool started_ = false;    // past the start of the stream
  bool expectKey_ = false;  // a string straight under the top-level object is a key
  bool itemsNext_ = false;  // the last key was itemsKey, and its value is still to come
  std::string key_;         // the last key of the top-level object, raw
};

}  // namespace wayfarlex::data
