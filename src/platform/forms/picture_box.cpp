/*
 * Fills the control's area with blanks in its own colours.
 */
#include "platform/forms/picture_box.h"

namespace wayfarlex {

void PictureBox::draw(CellGrid& client, const DrawContext&) const {
  client.fill(top, left, height, width, Cell{' ', attr()});
}

}  // namespace wayfarlex
