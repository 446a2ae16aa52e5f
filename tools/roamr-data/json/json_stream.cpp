#include "roamr-data/json/json_stream.h"

#include <utility>
#include <vector>

namespace wayfarlex::data {
namespace {

// Builds values from the parser's events with stacks of its own, never by recursion: the items
// of the chosen array one at a time, the rest of the text apart.
class ItemBuilder {
 public:
  using string_t = Json::string_t;
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using binary_t = Json::binary_t;

  ItemBuilder(std::string_view itemsKey, const std::function<void(Json&)>& item)
      : itemsKey_(itemsKey), item_(item) {}

  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool value) { return scalar(Json(value)); }
  bool number_integer(number_integer_t value) { return scalar(Json(value)); }
  bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
  bool number_float(number_float_t value, const string_t& /*text*/) { return scalar(Json(value)); }
  bool string(string_t& value) { return scalar(Json(std::move(value))); }
  bool binary(binary_t& value) { return scalar(Json::binary(std::move(value))); }
  bool key(string_t& value) {
    key_ = std::move(value);
    return true;
  }
  bool start_object(std::size_t /*elements*/) { return open(Json::object()); }
  bool start_array(std::size_t /*elements*/) {
    // The array of items, straight under the top-level object: its elements go one by one.
    if (!inItems_ && rest_.size() == 1 && rest_.back()->is_object() && key_ == itemsKey_) {
      if (++depth_ > kMostJsonDepth) return refuse();
      inItems_ = true;
      return true;
    }
    return open(Json::array());
  }
  bool end_object() { return close(); }
  bool end_array() {
    if (inItems_ && item_stack_.empty()) {
      --depth_;
      inItems_ = false;
      return true;
    }
    return close();
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) {
    end_ = {false, error.what(), false};
    return false;
  }

  // The rest of the text read last, to be handed on; ready for the next text.
  Json takeRest() {
    rest_.clear();
    depth_ = 0;
    return std::exchange(restValue_, Json());
  }
  const JsonStreamEnd& end() const { return end_; }

 private:
  std::vector<Json*>& stack() { return inItems_ ? item_stack_ : rest_; }

  // Puts a value where the events say it goes; its place, to fill when it is a container.
  Json* place(Json&& value) {
    std::vector<Json*>& stack = this->stack();
    if (stack.empty()) {
      Json& root = inItems_ ? itemValue_ : restValue_;
      root = std::move(value);
      return &root;
    }
    Json& parent = *stack.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  bool scalar(Json&& value) {
    place(std::move(value));
    if (inItems_ && item_stack_.empty()) emitItem();
    return true;
  }

  bool open(Json&& container) {
    if (++depth_ > kMostJsonDepth) return refuse();
    stack().push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    --depth_;
    stack().pop_back();
    if (inItems_ && item_stack_.empty()) emitItem();
    return true;
  }

  void emitItem() {
    item_(itemValue_);
    itemValue_ = Json();
  }

  bool refuse() {
    end_ = {false, "nested deeper than " + std::to_string(kMostJsonDepth) + " levels", true};
    return false;
  }

  std::string_view itemsKey_;
  const std::function<void(Json&)>& item_;
  std::vector<Json*> rest_;        // the open containers of the rest, outermost first
  std::vector<Json*> item_stack_;  // the open containers of the item being read
  Json restValue_;
  Json itemValue_;
  string_t key_;
  size_t depth_ = 0;
  bool inItems_ = false;
  JsonStreamEnd end_;
};

constexpr int kRecordSeparator = 0x1e;

// Past the whitespace and record separators before the next text; false at the end.
bool nextText(std::istream& in) {
  std::streambuf& buffer = *in.rdbuf();
  for (int c = buffer.sgetc();; c = buffer.snextc()) {
    if (c == std::char_traits<char>::eof()) return false;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != kRecordSeparator) return true;
  }
}

}  // namespace

JsonStreamEnd streamJson(std::istream& in, std::string_view itemsKey,
                         const std::function<void(Json& element)>& item,
                         const std::function<void(Json& rest)>& rest) {
  ItemBuilder builder(itemsKey, item);
  while (nextText(in)) {
    // Not strict: the parse ends with the text's last character, and the next text follows.
    if (!Json::sax_parse(in, &builder, Json::input_format_t::json, false)) return builder.end();
    Json remaining = builder.takeRest();
    rest(remaining);
  }
  return {};
}

}  // namespace wayfarlex::data
