/*
 * Exercises how keys, clicks, signals and resizes travel from the backend's queue to a message
 * box, to inkey or to the form. Events are either pushed on the queue, for calls that read it
 * themselves, or dispatched straight to the runtime. The tests then look at three things: what the
 * form recorded, what is still queued, and which frame the backend last received. Where the
 * program should end, a ProgramEnd exception carries the exit status.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/text_box.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// A whole-screen form with a text box (client (2, 5)) that records what reaches it.
class EntryForm : public Form {
 public:
  // The form fills the 80 by 25 screen, so a smaller terminal cannot hold it.
  explicit EntryForm(Runtime& rt) : Form(rt, "EntryForm"), txtEntry(*this, "txtEntry") {
    setGeometry(0, 0, 80, 25);
    setColours(1, 15);
    setCaption("ENTRY");
    txtEntry.place(5, 2, 20, 1);
    onClick = [this] { ++clicks; };
  }
  TextBox txtEntry;
  int clicks = 0;
};

class KeyboardTest : public FormsTest {
 protected:
  // What is left in the backend's queue, as the count of events.
  int leftInQueue() {
    // Counting empties the queue, so a second call would give 0.
    int count = 0;
    while (backend.pollEvent()) ++count;
    return count;
  }
  void pushClick(int row, int col) {
    backend.push(MouseEvent{row, col, MouseButton::kLeft, MouseAction::kPress});
    backend.push(MouseEvent{row, col, MouseButton::kLeft, MouseAction::kRelease});
  }

  // Shown while the fixture is being built, so each test starts with this form already active.
  EntryForm& form = rt.show<EntryForm>(rt);
};

// "No match found": 20 cells wide, rows 9-15, columns 30-49; OK on row 14 at columns 36-43.
constexpr std::string_view kMessage = "No match found";

TEST_F(KeyboardTest, MessageBoxIsCentredWithItsTextAndOK) {
  // The closing key has to be queued beforehand, as messageBox reads events itself and returns
  // only after one that closes it.
  backend.push(keys::kEnter);
  rt.messageBox(kMessage);
  CellGrid shown = backend.frame();
  // The backend still holds the last frame presented, with the box in it, whereas compose() draws
  // the present state afresh. Centring gives (80 - 20) / 2 = column 30 and (25 - 7) / 2 = row 9.
  EXPECT_EQ(textRows(shown, 9, 30, 7, 20), (Picture{
                                               "╔══════════════════╗",
                                               "║                  ║",
                                               "║  No match found  ║",
                                               "║                  ║",
                                               "║                  ║",
                                               "║     <  OK  >     ║",
                                               "╚══════════════════╝",
                                           }));
  // Black on white, the button bright white on blue, and a shadow two cells wide and one deep
  // that darkens what lies under it.
  EXPECT_EQ(attrRows(shown, 14, 28, 1, 24),
            Picture{"1F1F" + attrRun(0x70, 6) + attrRun(0x1F, 8) + attrRun(0x70, 6) + "0808"});
  // Row 16 is just below the box. The shadow is shifted two columns right, so columns 30-31 stay
  // blue, 32-51 are dark and 52-53 are blue again.
  EXPECT_EQ(attrRows(shown, 16, 30, 1, 24), Picture{"1F1F" + attrRun(0x08, 20) + "1F1F"});
  // The shadow starts one row down, so nothing is darkened beside the top border.
  EXPECT_EQ(attrRows(shown, 9, 50, 1, 2), Picture{"1F1F"});
  EXPECT_FALSE(backend.cursor().visible);
  // Closed, the box leaves the form as it was.
  EXPECT_EQ(textRows(rt.compose(), 9, 30, 7, 20), Picture(7, std::string(20, ' ')));
}

TEST_F(KeyboardTest, MessageBoxShowsOverTheDirectTextScreenToo) {
  rt.screenHide();
  rt.text().print("scan output");
  backend.push(keys::kEnter);
  rt.messageBox(kMessage);
  CellGrid shown = backend.frame();
  EXPECT_EQ(textRows(shown, 11, 30, 1, 20), Picture{"║  No match found  ║"});
  EXPECT_EQ(textRows(shown, 0, 0, 1, 11), Picture{"scan output"});
  EXPECT_EQ(textRows(rt.compose(), 11, 30, 1, 20), Picture{std::string(20, ' ')});
}

TEST_F(KeyboardTest, MessageBoxClosesOnEnterEscOrSpace) {
  for (const Key& key : {keys::kEnter, keys::kEsc, charKey(' ')}) {
    backend.push(charKey('a'));
    backend.push(keys::kDown);
    backend.push(key);
    backend.push(charKey('z'));
    rt.messageBox(kMessage);
    // It took keys up to the closing one and no further; none reached the form.
    EXPECT_EQ(leftInQueue(), 1) << key.code;
  }
  EXPECT_EQ(form.txtEntry.text(), "");
}

// The one event left at the end is the 'z'. Had an earlier click closed the box, more would
// remain.
TEST_F(KeyboardTest, MessageBoxClosesOnAClickOnOKOnly) {
  pushClick(12, 40);  // the box's text
  pushClick(3, 8);    // the form beside it
  backend.push(MouseEvent{14, 38, MouseButton::kLeft, MouseAction::kPress});
  // Pressed on OK but released a row above it, which must not count as a click.
  backend.push(MouseEvent{13, 38, MouseButton::kLeft, MouseAction::kRelease});
  // Column 43 is the last cell of the button.
  pushClick(14, 43);
  backend.push(charKey('z'));
  rt.messageBox(kMessage);
  EXPECT_EQ(leftInQueue(), 1);
  EXPECT_EQ(form.clicks, 0);
}

TEST_F(KeyboardTest, CtrlCInAMessageBoxEndsTheProgram) {
  backend.push(keys::kCtrlC);
  // Catching by hand lets the status be checked; ADD_FAILURE is reached only if nothing was
  // thrown.
  try {
    rt.messageBox(kMessage);
    ADD_FAILURE();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(KeyboardTest, KeyTrapThatIsOnSwallowsCtrlS) {
  const Key ctrlS = charKey(0x13);
  // The trap below is defined by modifier and scan code, so the key must really carry these two
  // values for the test to mean anything.
  ASSERT_EQ(ctrlS.modifiers, mods::kCtrl);
  ASSERT_EQ(ctrlS.scanCode(), 31);
  // Defined but not on: the key comes through.
  rt.defineKeyTrap(15, mods::kCtrl, 31);
  backend.push(ctrlS);
  EXPECT_EQ(rt.inkey(), ctrlS);
  rt.setKeyTrap(15, true);
  backend.push(ctrlS);
  // The trapped key is dropped and the same inkey call goes on to the plain 's', which lacks the
  // Ctrl modifier.
  backend.push(charKey('s'));
  EXPECT_EQ(rt.inkey(), charKey('s'));
  rt.setKeyTrap(15, false);
  backend.push(ctrlS);
  EXPECT_EQ(rt.inkey(), ctrlS);
}

// The reverse of the case above: a trap has to be both defined and on before it takes a key.
TEST_F(KeyboardTest, OnButUndefinedTrapSwallowsNothing) {
  rt.setKeyTrap(16, true);
  backend.push(charKey(0x13));
  EXPECT_EQ(rt.inkey(), charKey(0x13));
}

TEST_F(KeyboardTest, TrapNumbersOutsideTheTableAreIllegal) {
  for (int number : {0, 26, -1}) {
    EXPECT_THROW(rt.defineKeyTrap(number, 4, 31), RuntimeError) << number;
    EXPECT_THROW(rt.setKeyTrap(number, true), RuntimeError) << number;
  }
}

TEST_F(KeyboardTest, InkeyGivesEscForCtrlCAndNeverWaits) {
  EXPECT_EQ(rt.inkey(), std::nullopt);
  // Here Ctrl+C arrives as Esc, while in a message box it ends the program.
  backend.push(keys::kCtrlC);
  EXPECT_EQ(rt.inkey(), keys::kEsc);
  // Mouse and resize events are passed over on the way to a key.
  pushClick(3, 3);
  backend.resize({});
  backend.push(extendedKey(scan::kF1));
  EXPECT_EQ(rt.inkey(), extendedKey(scan::kF1));
  // With no key behind them, the mouse events are used up and the answer is still nullopt.
  pushClick(3, 3);
  EXPECT_EQ(rt.inkey(), std::nullopt);
}

TEST_F(KeyboardTest, SignalEndsTheProgramFromEveryLoop) {
  backend.push(SignalEvent{SIGTERM});
  try {
    rt.inkey();
    ADD_FAILURE();
  } catch (const ProgramEnd& end) {
    // The exit status follows the shell convention of 128 plus the signal number, so SIGTERM (15)
    // gives 143.
    EXPECT_EQ(end.status, 128 + SIGTERM);
  }
  try {
    // The same ending is required when the signal is dispatched directly instead of read from the
    // queue.
    rt.dispatch(SignalEvent{SIGHUP});
    ADD_FAILURE();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 128 + SIGHUP);
  }
}

TEST_F(KeyboardTest, TooSmallTerminalSwallowsKeysAndClicksAndGivesThemBackWhenGrown) {
  type("ab");
  rt.present();
  const CellGrid before = backend.frame();
  // From here the terminal is smaller than the form, and input is dropped whether dispatched or
  // read through inkey.
  backend.resize({60, 20});
  type("cd");
  press(keys::kBackspace);
  click(1, 1);
  backend.push(charKey('e'));
  EXPECT_EQ(rt.inkey(), std::nullopt);
  backend.resize({80, 25});
  rt.present();
  EXPECT_EQ(backend.frame(), before);
  // Swallowed keys are not replayed: the text is still "ab", and only the 'c' typed after growing
  // is added.
  EXPECT_EQ(form.txtEntry.text(), "ab");
  EXPECT_EQ(form.clicks, 0);
  type("c");
  EXPECT_EQ(form.txtEntry.text(), "abc");
}

TEST(TooSmallTerminal, CtrlCEndsTheProgram) {
  // Uses its own backend because the terminal must be too small from the start, before the form is
  // shown.
  HeadlessBackend backend(TerminalSize{60, 20});
  Runtime rt(backend);
  rt.show<EntryForm>(rt);
  rt.dispatch(charKey('x'));
  try {
    rt.dispatch(keys::kCtrlC);
    ADD_FAILURE();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
  }
  backend.push(keys::kCtrlC);
  // In a terminal this small, inkey ends the program on Ctrl+C instead of returning Esc.
  EXPECT_THROW(rt.inkey(), ProgramEnd);
}

}  // namespace
}  // namespace wayfarlex::testing
