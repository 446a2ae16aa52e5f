/*
 * Paints a caption over a cleared background and, when activated, hands the focus to the next
 * control after itself in tab order that can take it. The search does not wrap round.
 */
#include "platform/label.h"

#include <algorithm>

#include "platform/form.h"

namespace wayfarlex {

void Label::draw(CellGrid& client, const DrawContext& context) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  drawCaption(client, top, left, parsedCaption(), attr(),
              context.appearance.get(appearance::kAccessKey), width);
}

void Label::activate() {
  std::vector<Control*> order = form().tabOrder();
  auto self = std::find(order.begin(), order.end(), this);
  for (auto it = self; it != order.end(); ++it) {
    if (*it != this && form().canFocus(**it)) {
      form().setFocus(**it);
      return;
    }
  }
}

}  // namespace wayfarlex
