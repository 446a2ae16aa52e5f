#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"

namespace wayfarlex::testing {
namespace {

// The form's client area starts one cell in from its corner at (5, 10).
constexpr int kRow = 6;
constexpr int kCol = 11;

// A label and its text box, then three buttons; tab indexes follow the order of construction.
class ButtonsForm : public Form {
 public:
  explicit ButtonsForm(Runtime& rt)
      : Form(rt, "ButtonsForm"),
        lblName(*this, "lblName"),
        txtName(*this, "txtName"),
        cmdOK(*this, "cmdOK"),
        cmdCancel(*this, "cmdCancel"),
        cmdHelp(*this, "cmdHelp") {
    setGeometry(10, 5, 40, 12);
    setColours(1, 15);
    lblName.setCaption("&Name:");
    lblName.place(1, 1, 6, 1);
    lblName.colours(1, 15);
    txtName.place(8, 1, 20, 1);
    placeButton(cmdOK, "&OK", 1);
    placeButton(cmdCancel, "&Cancel", 11);
    placeButton(cmdHelp, "&Help", 21);
    onClick = [this] { clicks.push_back(name()); };
  }

  Label lblName;
  TextBox txtName;
  CommandButton cmdOK;
  CommandButton cmdCancel;
  CommandButton cmdHelp;
  std::vector<std::string> clicks;

 private:
  void placeButton(CommandButton& button, std::string_view caption, int left) {
    button.setCaption(caption);
    button.place(left, 6, 9, 3);
    button.colours(7, 0);
    button.onClick = [this, &button] { clicks.push_back(button.name()); };
  }
};

class FocusTest : public FormsTest {
 protected:
  std::string focusName() const { return form.focused() == nullptr ? "" : form.focused()->name(); }
  // The names the focus visits while `key` is pressed `count` times.
  std::vector<std::string> walk(const Key& key, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      press(key);
      names.push_back(focusName());
    }
    return names;
  }

  ButtonsForm& form = rt.show<ButtonsForm>(rt);
};

using Names = std::vector<std::string>;

TEST_F(FocusTest, TabAndShiftTabWrapRoundTheTabOrder) {
  EXPECT_EQ(focusName(), "txtName");
  EXPECT_EQ(walk(keys::kTab, 4), (Names{"cmdOK", "cmdCancel", "cmdHelp", "txtName"}));
  EXPECT_EQ(walk(keys::kShiftTab, 4), (Names{"cmdHelp", "cmdCancel", "cmdOK", "txtName"}));
}

TEST_F(FocusTest, TabSkipsInvisibleAndDisabledControls) {
  form.cmdCancel.enabled = false;
  form.cmdHelp.setVisible(false);
  EXPECT_EQ(walk(keys::kTab, 3), (Names{"cmdOK", "txtName", "cmdOK"}));
  EXPECT_EQ(walk(keys::kShiftTab, 2), (Names{"txtName", "cmdOK"}));
}

TEST_F(FocusTest, TabFollowsTabIndexNotConstruction) {
  form.cmdOK.tabIndex = 10;
  form.txtName.tabIndex = 7;
  EXPECT_EQ(walk(keys::kTab, 4), (Names{"cmdOK", "cmdCancel", "cmdHelp", "txtName"}));
}

TEST_F(FocusTest, FocusedButtonCaptionTakesTheFocusColours) {
  press(keys::kTab);
  EXPECT_EQ(text(kRow + 6, kCol + 1, 3, 19),
            (Picture{"                   ", "   OK      Cancel  ", "                   "}));
  // Buttons are black on white (70); the focus colours (entries 16 and 17: white on black) take
  // the caption and a blank either side; access-key letters are bright white (entry 0). The
  // form's blue background (1F) shows between the buttons.
  EXPECT_EQ(attrs(kRow + 7, kCol + 1, 1, 19),
            Picture{attrRun(0x70, 2) + "070F0707" + attrRun(0x70, 3) + "1F" + "70" + "7F" +
                    attrRun(0x70, 7)});
  press(keys::kTab);
  EXPECT_EQ(attrs(kRow + 7, kCol + 1, 1, 19), Picture{attrRun(0x70, 3) + "7F70" + attrRun(0x70, 4) +
                                                      "1F" + "070F" + attrRun(0x07, 6) + "70"});
}

TEST_F(FocusTest, AltLetterActsOnTheControlWithThatAccessKey) {
  struct Case {
    char letter;
    Names clicks;
    std::string focus;
  };
  const Case cases[] = {
      {'c', {"cmdCancel"}, "cmdCancel"},
      {'H', {"cmdHelp"}, "cmdHelp"},
      // A label passes the focus on to the next control in the tab order.
      {'n', {}, "txtName"},
      // Nobody has this letter: nothing happens.
      {'z', {}, "cmdOK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    form.setFocus(form.cmdOK);
    form.clicks.clear();
    press(altKey(c.letter));
    EXPECT_EQ(form.clicks, c.clicks);
    EXPECT_EQ(focusName(), c.focus);
  }
}

TEST_F(FocusTest, AccessKeysOfUnavailableControlsDoNothing) {
  form.cmdCancel.enabled = false;
  form.cmdHelp.setVisible(false);
  press(altKey('C'));
  press(altKey('H'));
  EXPECT_TRUE(form.clicks.empty());
  EXPECT_EQ(focusName(), "txtName");
  // The label skips a text box that cannot take the focus.
  form.txtName.enabled = false;
  form.setFocus(form.cmdOK);
  press(keys::kTab);
  press(altKey('N'));
  EXPECT_EQ(focusName(), "cmdOK");
}

TEST_F(FocusTest, ALabelLastInTheTabOrderPassesTheFocusRoundToTheFirst) {
  form.lblName.tabIndex = 10;
  form.setFocus(form.cmdHelp);
  press(altKey('N'));
  EXPECT_EQ(focusName(), "txtName");
}

TEST_F(FocusTest, EnterClicksTheDefaultButtonUnlessTheFocusIsOnAButton) {
  form.defaultButton = &form.cmdOK;
  form.cancelButton = &form.cmdCancel;
  press(keys::kEnter);
  EXPECT_EQ(form.clicks, Names{"cmdOK"});
  form.setFocus(form.cmdHelp);
  press(keys::kEnter);
  press(charKey(' '));
  EXPECT_EQ(form.clicks, (Names{"cmdOK", "cmdHelp", "cmdHelp"}));
}

TEST_F(FocusTest, EscClicksTheCancelButtonWhereverTheFocusIs) {
  form.cancelButton = &form.cmdCancel;
  press(keys::kEsc);
  form.setFocus(form.cmdHelp);
  press(keys::kEsc);
  EXPECT_EQ(form.clicks, (Names{"cmdCancel", "cmdCancel"}));
}

TEST_F(FocusTest, WithoutDefaultOrCancelButtonEnterAndEscDoNothing) {
  press(keys::kEnter);
  press(keys::kEsc);
  form.defaultButton = &form.cmdOK;
  form.cancelButton = &form.cmdCancel;
  form.cmdOK.enabled = false;
  form.cmdCancel.setVisible(false);
  press(keys::kEnter);
  press(keys::kEsc);
  EXPECT_TRUE(form.clicks.empty());
}

TEST_F(FocusTest, SpaceInATextBoxIsTypedNotAClick) {
  form.defaultButton = &form.cmdOK;
  type("a b");
  EXPECT_EQ(form.txtName.text(), "a b");
  EXPECT_TRUE(form.clicks.empty());
}

TEST_F(FocusTest, HidingOrDisablingTheFocusedControlMovesTheFocusOn) {
  form.setFocus(form.cmdCancel);
  form.cmdCancel.setVisible(false);
  press(charKey(' '));
  EXPECT_EQ(form.clicks, Names{"cmdHelp"});
  EXPECT_EQ(focusName(), "cmdHelp");
  form.cmdHelp.enabled = false;
  press(keys::kEnter);
  EXPECT_EQ(form.clicks, Names{"cmdHelp"});
  EXPECT_EQ(focusName(), "txtName");
}

TEST_F(FocusTest, ReleaseOverThePressedButtonClicksIt) {
  press(keys::kTab);
  click(kRow + 7, kCol + 12);
  EXPECT_EQ(form.clicks, Names{"cmdCancel"});
  EXPECT_EQ(focusName(), "cmdCancel");
  // Dragging off and back on before the release still clicks.
  mouse(kRow + 6, kCol + 21, MouseAction::kPress);
  mouse(kRow + 2, kCol + 2, MouseAction::kMove);
  mouse(kRow + 8, kCol + 29, MouseAction::kMove);
  mouse(kRow + 8, kCol + 29, MouseAction::kRelease);
  EXPECT_EQ(form.clicks, (Names{"cmdCancel", "cmdHelp"}));
}

TEST_F(FocusTest, ReleaseAwayFromThePressedButtonDoesNotClick) {
  mouse(kRow + 7, kCol + 4, MouseAction::kPress);
  mouse(kRow + 7, kCol + 14, MouseAction::kRelease);
  // Pressed on the background, released on a button: neither is clicked.
  mouse(kRow + 3, kCol + 30, MouseAction::kPress);
  mouse(kRow + 7, kCol + 4, MouseAction::kRelease);
  // Other buttons than the left one do not click.
  mouse(kRow + 7, kCol + 4, MouseAction::kPress, MouseButton::kRight);
  mouse(kRow + 7, kCol + 4, MouseAction::kRelease, MouseButton::kRight);
  EXPECT_TRUE(form.clicks.empty());
}

TEST_F(FocusTest, PressedButtonShowsTheFocusColoursUntilReleased) {
  Picture idle = attrs(kRow + 7, kCol + 21, 1, 9);
  mouse(kRow + 7, kCol + 22, MouseAction::kPress);
  EXPECT_EQ(attrs(kRow + 7, kCol + 21, 1, 9), Picture{"70070F07070707" + attrRun(0x70, 2)});
  mouse(kRow + 2, kCol + 2, MouseAction::kMove);
  form.setFocus(form.txtName);
  EXPECT_EQ(attrs(kRow + 7, kCol + 21, 1, 9), idle);
  mouse(kRow + 2, kCol + 2, MouseAction::kRelease);
  EXPECT_EQ(attrs(kRow + 7, kCol + 21, 1, 9), idle);
}

TEST_F(FocusTest, ClickOnTheBackgroundIsTheFormsClick) {
  click(kRow + 3, kCol + 30);
  EXPECT_EQ(form.clicks, Names{"ButtonsForm"});
  // The desktop beside the form belongs to no form.
  click(1, 1);
  click(kRow + 3, kCol + 60);
  EXPECT_EQ(form.clicks, Names{"ButtonsForm"});
}

// A small form over the middle of ButtonsForm, covering its Cancel button.
class CoverForm : public Form {
 public:
  explicit CoverForm(Runtime& rt) : Form(rt, "CoverForm"), cmdGo(*this, "cmdGo") {
    setGeometry(18, 9, 14, 7);
    setColours(4, 15);
    cmdGo.setCaption("&Go");
    cmdGo.place(1, 1, 10, 3);
    cmdGo.onClick = [this] { clicks.push_back("cmdGo"); };
    onClick = [this] { clicks.push_back("CoverForm"); };
  }
  CommandButton cmdGo;
  Names clicks;
};

TEST_F(FocusTest, ClicksAndKeysGoOnlyToTheTopmostForm) {
  auto& cover = rt.show<CoverForm>(rt);
  EXPECT_EQ(rt.activeForm(), &cover);
  click(kRow + 7, kCol + 4);   // ButtonsForm's OK, not covered
  click(kRow + 7, kCol + 12);  // under the cover's button
  click(kRow + 3, kCol + 30);  // ButtonsForm's background
  press(altKey('H'));
  EXPECT_TRUE(form.clicks.empty());
  EXPECT_EQ(cover.clicks, Names{"cmdGo"});
  rt.hide(cover);
  click(kRow + 7, kCol + 4);
  EXPECT_EQ(form.clicks, Names{"cmdOK"});
}

}  // namespace
}  // namespace wayfarlex::testing
