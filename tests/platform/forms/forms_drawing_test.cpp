/*
 * Guards against controls that paint past their own width. A form holding one control with an
 * overlong caption is shown on a headless backend, the runtime composes the screen into a grid,
 * and the client cells the control does not claim are compared with the form's blank background.
 * The control type is a template parameter, so the same check serves four kinds of control.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/option_button.h"
#include "platform/forms/text_box.h"

namespace wayfarlex::testing {
namespace {

// One control of a kind, too narrow for its caption, alone on a form at (0, 0).
template <class C>
class NarrowForm : public Form {
 public:
  NarrowForm(Runtime& rt, int width) : Form(rt, "NarrowForm"), control(*this, "control") {
    // The control's colours differ from the form's, so even a stray blank fails the comparison by
    // its attribute.
    setGeometry(0, 0, 30, 8);
    setColours(1, 15);
    control.setCaption("&Much too long a caption");
    control.place(5, 2, width, 1);
    control.colours(4, 14);
  }
  C control;
};

// The client cells outside the control's own, as the form's blank background.
template <class C>
void expectDrawnInsideItsCells(int width) {
  HeadlessBackend backend;
  Runtime rt(backend);
  auto& form = rt.show<NarrowForm<C>>(rt, width);
  CellGrid screen = rt.compose();
  for (int row = 0; row < form.clientRows(); ++row) {
    for (int col = 0; col < form.clientCols(); ++col) {
      if (form.control.contains(row, col)) continue;
      // Client cell (0, 0) lies at screen (1, 1), inside the border; 0x1F is background 1 with
      // foreground 15.
      ASSERT_EQ(screen.at(row + 1, col + 1), (Cell{' ', 0x1F}))
          << typeid(C).name() << " width " << width << " at " << row << "," << col;
    }
  }
}

TEST(ControlDrawing, NarrowControlsDrawOnlyInsideTheirOwnCells) {
  for (int width : {1, 2, 3, 4, 6}) {
    expectDrawnInsideItsCells<Label>(width);
    expectDrawnInsideItsCells<CommandButton>(width);
    expectDrawnInsideItsCells<OptionButton>(width);
    expectDrawnInsideItsCells<Frame>(width);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
