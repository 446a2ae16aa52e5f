/*
 * Draws a captioned box and passes an activation on to the first option button inside it, in tab
 * order, that can take the focus.
 */
#include "platform/forms/frame.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/option_button.h"
#include "platform/screen/box_drawing.h"

namespace wayfarlex {

void Frame::draw(CellGrid& client, const DrawContext& context) const {
  drawBox(client, top, left, height, width, kSingleBox, attr(), true);
  const Caption& caption = parsedCaption();
  if (caption.text.empty()) return;
  // The two corner cells are kept free, so a frame 20 wide shows at most 18 characters.
  int length = std::min(static_cast<int>(caption.text.size()), width - 2);
  drawCaption(client, top, left + (width - length) / 2, caption, attr(),
              context.appearance.get(appearance::kAccessKey), length);
}

void Frame::activate() {
  for (Control* control : form().tabOrder()) {
    auto* option = dynamic_cast<OptionButton*>(control);
    if (option != nullptr && option->container() == this && form().canFocus(*option)) {
      option->activate();
      return;
    }
  }
}

}  // namespace wayfarlex
