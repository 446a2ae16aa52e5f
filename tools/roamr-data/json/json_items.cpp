#include "roamr-data/json/json_items.h"

#include <string>

namespace wayfarlex::data {
namespace {

constexpr int kEof = std::char_traits<char>::eof();
constexpr int kRecordSeparator = 0x1e;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Copies a string's bytes after its opening quote, through its closing quote, into `to`.
bool copyString(std::streambuf& in, std::string& to) {
  for (int c = in.sbumpc(); c != kEof; c = in.sbumpc()) {
    to.push_back(static_cast<char>(c));
    if (c == '"') return true;
    if (c == '\\') {
      const int escaped = in.sbumpc();
      if (escaped == kEof) return false;
      to.push_back(static_cast<char>(escaped));
    }
  }
  return false;
}

}  // namespace

JsonItemSplitter::Piece JsonItemSplitter::next(std::string& bytes) {
  bytes.clear();
  if (depth_ == 0) {
    // Between texts: past the whitespace and record separators to the next one.
    int c = in_.sgetc();
    // A byte order mark, which some tools write before UTF-8 JSON, is skipped at the start.
    if (!started_ && c == 0xEF && in_.snextc() == 0xBB && in_.snextc() == 0xBF) c = in_.snextc();
    started_ = true;
    while (isSpace(c) || c == kRecordSeparator) c = in_.snextc();
    if (c == kEof) return Piece::kEnd;
    if (c != '{' && c != '[') {
      bytes = "a text that is not an object or an array";
      return Piece::kMalformed;
    }
    rest_.clear();
    itemDepth_ = 0;
    inItem_ = false;
    itemsNext_ = false;
  }
  for (int c = get(); c != kEof; c = get()) {
    if (itemDepth_ > 0 && depth_ == itemDepth_ && !inItem_) {
      // Between the elements of the items' array, which the rest keeps empty.
      if (isSpace(c) || c == ',') continue;
      if (c == ']') {
        itemDepth_ = 0;
        --depth_;
        rest_ += "[]";
        continue;
      }
      inItem_ = true;
    }
    std::string& to = inItem_ ? bytes : rest_;
    const bool topLevel = !inItem_ && depth_ == 1;
    if (c == '"') {
      to.push_back('"');
      const size_t start = to.size();
      if (!copyString(in_, to)) break;
      if (topLevel && expectKey_) key_.assign(to, start, to.size() - start - 1);
    } else if (c == '{' || c == '[') {
      if (++depth_ > kMostItemDepth) return Piece::kTooDeep;
      if (topLevel && itemsNext_ && c == '[') {
        itemsNext_ = false;
        itemDepth_ = depth_;
        continue;
      }
      to.push_back(static_cast<char>(c));
      if (depth_ == 1) expectKey_ = c == '{';
    } else if (c == '}' || c == ']') {
      if (depth_ == 0) break;
      to.push_back(static_cast<char>(c));
      if (--depth_ == 0) {
        bytes = std::move(rest_);
        return Piece::kRest;
      }
    } else {
      to.push_back(static_cast<char>(c));
      if (topLevel && c == ':') {
        itemsNext_ = key_ == itemsKey_;
        expectKey_ = false;
      } else if (topLevel && c == ',') {
        expectKey_ = true;
        itemsNext_ = false;
      } else if (topLevel && !isSpace(c)) {
        itemsNext_ = false;
      }
    }
    // An element is whole when the array's level is back: a container at its closing bracket,
    // a string at its closing quote, a number or literal at what follows it.
    if (inItem_ && depth_ == itemDepth_) {
      const char first = bytes.front();
      const int after = in_.sgetc();
      if (first == '{' || first == '[' || first == '"' || after == ',' || after == ']' ||
          isSpace(after) || after == kEof) {
        inItem_ = false;
        return Piece::kItem;
      }
    }
  }
  bytes = "the text ends before its brackets close";
  return Piece::kMalformed;
}

}  // namespace wayfarlex::data
