/*
 * Keeps at most one option of a group selected through setValue(), and moves the choice by keys,
 * mouse and access key through choose(). No group object is stored: group() gathers the form's
 * option buttons with the same frame pointer each time, in tab order, which is also the order the
 * arrow keys follow. A null frame pointer groups those that have no frame.
 */
#include "platform/forms/option_button.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/frame.h"

namespace wayfarlex {
namespace {

constexpr uint8_t kDot = 0x07;

}  // namespace

const Control* OptionButton::container() const { return frame_; }

std::vector<OptionButton*> OptionButton::group() const {
  std::vector<OptionButton*> members;
  for (Control* control : form().tabOrder()) {
    auto* option = dynamic_cast<OptionButton*>(control);
    if (option != nullptr && option->frame_ == frame_) members.push_back(option);
  }
  return members;
}

void OptionButton::setValue(bool value) {
  if (value == value_) return;
  bool groupHadFocus = false;
  if (value) {
    // The group includes this button, so its own value is set only after the loop. The others are
    // cleared directly and raise no click.
    for (OptionButton* other : group()) {
      groupHadFocus = groupHadFocus || form().focused() == other;
      other->value_ = false;
    }
  }
  value_ = value;
  // Tab stops only at the selected option, so the focus follows the choice within the group.
  if (groupHadFocus) form().setFocus(*this);
  // Raised once the group and the focus are settled; clearing an option raises nothing.
  if (value) raise(onClick);
}

bool OptionButton::focusable() const {
  if (value_) return true;
  // A group with no choice made yet lets Tab stop at its first member.
  std::vector<OptionButton*> members = group();
  bool anySelected =
      std::any_of(members.begin(), members.end(), [](const OptionButton* o) { return o->value_; });
  return !anySelected && !members.empty() && members.front() == this;
}

void OptionButton::choose() {
  setValue(true);
  // setValue() moves the focus only when the choice changes and the group already had it; this
  // covers the other cases.
  form().setFocus(*this);
}

void OptionButton::draw(CellGrid& client, const DrawContext& context) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  // The circle is cut off like the caption when the button is narrower than it.
  std::string_view circle =
      std::string_view("( )").substr(0, static_cast<size_t>(std::max(width, 0)));
  client.write(top, left, circle, attr());
  if (value_ && width > 1) client.put(top, left + 1, kDot, attr());
  const Appearance& look = context.appearance;
  uint8_t textAttr = attr();
  if (!enabled) textAttr = makeAttr(look.get(appearance::kDisabledFore), backColor);
  const Caption& caption = parsedCaption();
  // The circle and a blank take the first 4 cells.
  int length = std::min(static_cast<int>(caption.text.size()), width - 4);
  // Comes after the disabled colour and replaces it.
  if (context.focused) textAttr = look.attr(appearance::kFocusBack, appearance::kFocusFore);
  drawCaption(client, top, left + 4, caption, textAttr, look.get(appearance::kAccessKey), length);
}

bool OptionButton::handleKey(const Key& key) {
  int step = 0;
  if (key == keys::kUp || key == keys::kLeft) step = -1;
  if (key == keys::kDown || key == keys::kRight) step = 1;
  if (step == 0) {
    if (key.ch() == ' ') {
      choose();
      return true;
    }
    return false;
  }
  std::vector<OptionButton*> members = group();
  auto n = static_cast<int>(members.size());
  int self = static_cast<int>(std::find(members.begin(), members.end(), this) - members.begin());
  for (int i = 1; i < n; ++i) {
    // The added n keeps the index from going negative: with 3 members, stepping back from 0 gives
    // -1, then 2.
    OptionButton* next = members[static_cast<size_t>(((self + step * i) % n + n) % n)];
    // Checked directly because focusable() is false for an unselected option while another one is
    // selected.
    if (next->visible() && next->enabled) {
      next->choose();
      break;
    }
  }
  // An arrow key is used up even when no other member can be chosen.
  return true;
}

void OptionButton::handleMouse(const MouseEvent& event) {
  // The choice falls on the release, and only if the pointer is still over the button.
  if (event.action == MouseAction::kRelease && contains(event.row, event.column)) choose();
}

void OptionButton::activate() { choose(); }

}  // namespace wayfarlex
