/*
 * Tests the run time around the forms: painting, the switch between forms and direct text, when
 * the terminal is brought up to date, and how errors and signals end the program. Showing a form
 * runs the paint handlers of its visible picture boxes, while composing or presenting only uses
 * what is already drawn. An error that escapes a handler reaches the caller as a ProgramEnd with a
 * status and a message, and a quit signal takes the same way out.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <new>
#include <optional>
#include <string>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// A picture box that prints a line onto the form when painted, one that is never shown, and a
// text box. Client (0, 0) is screen (1, 1).
class PaintForm : public Form {
 public:
  explicit PaintForm(Runtime& rt)
      : Form(rt, "PaintForm"),
        picMark(*this, "picMark"),
        picHidden(*this, "picHidden"),
        txtEntry(*this, "txtEntry") {
    setGeometry(0, 0, 40, 8);
    setColours(1, 15);
    picMark.place(10, 0, 4, 1);
    // The same colour for both parts makes the box a solid block, attribute 0x44, which is easy to
    // find in the picture.
    picMark.colours(4, 4);
    picMark.onPaint = [this] {
      // Counted before printing, so the number on the screen is that of the current paint.
      ++paints;
      // Sets the form's own text colour, as print writes onto the form and not into the picture
      // box: 14 on background 1 gives 0x1E.
      setForeColor(14);
      print("Painted " + std::to_string(paints) + " times over");
    };
    picHidden.setVisible(false);
    picHidden.onPaint = [this] { ++hiddenPaints; };
    txtEntry.place(1, 3, 10, 1);
  }

  PictureBox picMark;
  PictureBox picHidden;
  TextBox txtEntry;
  int paints = 0;
  int hiddenPaints = 0;
};

class RuntimeTest : public FormsTest {
 protected:
  PaintForm& form = rt.show<PaintForm>(rt);
};

TEST_F(RuntimeTest, PaintHandlersPrintOntoTheFormUnderThePictureBox) {
  // The printed line is "Painted 1 times over". The box covers columns 10 to 13 and with them
  // "time", leaving the "s" and the rest visible to its right.
  EXPECT_EQ(text(1, 1, 2, 22), (Picture{"Painted 1     s over  ", std::string(22, ' ')}));
  EXPECT_EQ(attrs(1, 1, 1, 22),
            Picture{attrRun(0x1E, 10) + attrRun(0x44, 4) + attrRun(0x1E, 6) + attrRun(0x1F, 2)});
}

TEST_F(RuntimeTest, PaintHandlersRunOnEveryShowOnTheClearedForm) {
  rt.show<PaintForm>(rt);
  rt.hide(form);
  rt.show<PaintForm>(rt);
  // The fixture's show is the first paint and the two here make three; hiding adds none.
  EXPECT_EQ(form.paints, 3);
  EXPECT_EQ(text(1, 1, 2, 9), (Picture{"Painted 3", std::string(9, ' ')}));
  // Putting the screen on the terminal again is no paint.
  rt.present();
  rt.compose();
  EXPECT_EQ(form.paints, 3);
}

TEST_F(RuntimeTest, HiddenPictureBoxIsNotPainted) {
  rt.show<PaintForm>(rt);
  EXPECT_EQ(form.hiddenPaints, 0);
  // Making the box visible is not enough to paint it; its handler runs at the next show.
  form.picHidden.setVisible(true);
  rt.show<PaintForm>(rt);
  EXPECT_EQ(form.hiddenPaints, 1);
}

TEST_F(RuntimeTest, ScreenHideHandsTheScreenToDirectTextAndScreenShowGivesTheFormsBack) {
  type("kept");
  // Kept to compare with the screen after screenShow. It includes the line with the paint count,
  // so an extra paint would show as a difference.
  const CellGrid forms = rt.compose();
  rt.text().color(14, 0);
  rt.text().print("DIRECT");
  rt.screenHide();
  EXPECT_EQ(rt.compose(), rt.textScreen());
  EXPECT_EQ(text(0, 0, 2, 8), (Picture{"DIRECT  ", "        "}));
  EXPECT_EQ(attrs(0, 0, 1, 7), Picture{attrRun(0x0E, 6) + "00"});
  rt.setTextCursorVisible(true);
  rt.present();
  // Printing ended the line, so the text cursor is at the start of row 1.
  EXPECT_EQ(backend.cursor(), (CursorState{true, 1, 0}));
  // The forms get neither keys nor clicks while they are hidden.
  type("lost");
  // This cell is inside txtEntry, two characters into "kept". Had the click been taken, the "!"
  // typed later would land in the middle of the word.
  click(4, 4);
  rt.screenShow();
  EXPECT_EQ(rt.compose(), forms);
  EXPECT_EQ(form.txtEntry.text(), "kept");
  type("!");
  EXPECT_EQ(form.txtEntry.text(), "kept!");
}

TEST_F(RuntimeTest, TheHourglassPutsTheScreenOnTheTerminalAtOnce) {
  rt.present();
  // The count is taken after a present, so that only calls made by setMousePointer are measured.
  int before = backend.presentCount();
  rt.setMousePointer(Runtime::kMousePointerNormal);
  EXPECT_EQ(backend.presentCount(), before);
  rt.setMousePointer(Runtime::kMousePointerHourglass);
  EXPECT_EQ(backend.presentCount(), before + 1);
  EXPECT_EQ(rt.mousePointer(), Runtime::kMousePointerHourglass);
}

// A task that waits on something else (a slow printer) keeps the terminal current; the keys typed
// meanwhile wait for the task's own poll, in order, and a quit signal ends the program at once.
TEST_F(RuntimeTest, KeepingCurrentFlushesHoldsTheKeysAndHearsAQuitSignal) {
  rt.screenHide();
  // locate counts rows and columns from 1 and the frame from 0, which is why (15, 30) is read back
  // as row 14, column 29.
  rt.text().locate(15, 30);
  rt.text().print("Printing # 9 ", false);
  const int before = backend.presentCount();
  backend.push(charKey('a'));
  backend.push(keys::kEsc);
  rt.keepCurrent();
  EXPECT_EQ(backend.presentCount(), before + 1);
  EXPECT_EQ(backend.frame().text(14).substr(29, 13), "Printing # 9 ");
  std::optional<Key> first = rt.inkey();
  std::optional<Key> second = rt.inkey();
  // Both must hold a key before they are dereferenced below.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->ch(), 'a');
  EXPECT_EQ(second->ch(), 27);

  backend.push(SignalEvent{SIGTERM});
  try {
    rt.keepCurrent();
    ADD_FAILURE() << "the signal was not heard";
  } catch (const ProgramEnd& end) {
    // The usual shell status for a program ended by a signal: 128 plus its number, 143 where
    // SIGTERM is 15.
    EXPECT_EQ(end.status, 128 + SIGTERM);
  }
}

// A button whose click runs whatever the test gives it.
class FailingForm : public Form {
 public:
  FailingForm(Runtime& rt, std::function<void()> body)
      : Form(rt, "FailingForm"), cmdGo(*this, "cmdGo") {
    cmdGo.place(1, 1, 6, 1);
    cmdGo.onClick = std::move(body);
  }
  CommandButton cmdGo;
};

TEST(RuntimeErrors, ErrorEscapingAHandlerEndsTheProgramWithTheRunTimesMessage) {
  struct Case {
    std::function<void()> body;
    std::string message;
  };
  const Case cases[] = {
      {[] { throw RuntimeError(err::kSubscriptOutOfRange); }, "Subscript out of range"},
      {[] { throw RuntimeError(err::kFileNotFound); }, "File not found"},
      {[] { throw RuntimeError(err::kObjectUnloaded); }, "Object was unloaded"},
      {[] { throw std::bad_alloc(); }, "Out of memory"},
  };
  for (const Case& c : cases) {
    // Each case gets its own run time, so nothing is carried over from one that has just ended its
    // program.
    HeadlessBackend backend;
    Runtime rt(backend);
    rt.show<FailingForm>(rt, c.body);
    try {
      // The button is the form's only control and has the focus, so Enter clicks it and runs the
      // body.
      rt.dispatch(keys::kEnter);
      ADD_FAILURE() << c.message;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
      // Looks for the text anywhere in the message, which may hold more than the error's
      // description.
      EXPECT_NE(end.message.find(c.message), std::string::npos) << end.message;
    }
  }
}

// Fails in its load handler.
class BrokenForm : public Form {
 public:
  explicit BrokenForm(Runtime& rt) : Form(rt, "BrokenForm") {
    // The handler runs inside show, so that call, not a dispatch, is what throws ProgramEnd.
    onLoad = [] { throw RuntimeError(err::kPathNotFound); };
  }
};

TEST(RuntimeErrors, ErrorInALoadHandlerEndsTheProgram) {
  HeadlessBackend backend;
  Runtime rt(backend);
  try {
    rt.show<BrokenForm>(rt);
    ADD_FAILURE();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("Path not found"), std::string::npos) << end.message;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
