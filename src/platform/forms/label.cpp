#include "platform/forms/label.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace wayfarlex {

void Label::draw(CellGrid& client, const DrawContext& context) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
  drawCaption(client, top, left, parsedCaption(), attr(),
              context.appearance.get(appearance::kAccessKey), width);
}

void Label::activate() {
  std::vector<Control*> order = form().tabOrder();
  auto n = static_cast<int>(order.size());
  int self = static_cast<int>(std::find(order.begin(), order.end(), this) - order.begin());
  // The next control that can take the focus, round to the start of the order if need be.
  for (int step = 1; step < n; ++step) {
    Control& next = *order[static_cast<size_t>((self + step) % n)];
    if (form().canFocus(next)) {
      form().setFocus(next);
      return;
    }
  }
}

}  // namespace wayfarlex
