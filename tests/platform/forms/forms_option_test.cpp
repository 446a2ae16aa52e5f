/*
 * Checks two groups of option buttons, each held together by its frame, with keys, access keys,
 * the mouse and program calls. Within a group the choice and the focus travel together, and Tab
 * treats the whole group as one stop. The tests compare the names of the chosen options across
 * both groups, so a key that disturbed the other group would show. A list of recorded clicks tells
 * a new choice from a mere move of the focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/frame.h"
#include "platform/forms/option_button.h"

namespace wayfarlex::testing {
namespace {

// Client cells of a form at (0, 0) are one in from the screen's corner.
constexpr int kClient = 1;

// Two frames of option buttons and a button; Medium and Red are chosen to begin with.
class OptionForm : public Form {
 public:
  // The frame pointer passed to an option puts it into that frame's group. Each frame is declared
  // before its options, so it is already constructed when they receive its address.
  explicit OptionForm(Runtime& rt)
      : Form(rt, "OptionForm"),
        fraSize(*this, "fraSize"),
        optSmall(*this, "optSmall", &fraSize),
        optMedium(*this, "optMedium", &fraSize),
        optLarge(*this, "optLarge", &fraSize),
        fraColour(*this, "fraColour"),
        optRed(*this, "optRed", &fraColour),
        optBlue(*this, "optBlue", &fraColour),
        cmdOK(*this, "cmdOK") {
    setGeometry(0, 0, 50, 12);
    setColours(1, 15);
    // Options are placed in the form's client cells, not relative to their frame: the frame's
    // corner is at (1, 1), so (2, 2) is the first cell inside its border.
    setUp(fraSize, "&Size", 1, 1, 16, 5);
    setUp(optSmall, "S&mall", 2, 2, 12, 1);
    setUp(optMedium, "M&edium", 2, 3, 12, 1);
    setUp(optLarge, "&Large", 2, 4, 12, 1);
    setUp(fraColour, "&Colour", 20, 1, 14, 4);
    setUp(optRed, "&Red", 21, 2, 10, 1);
    setUp(optBlue, "&Blue", 21, 3, 10, 1);
    setUp(cmdOK, "&OK", 36, 2, 8, 1);
    for (OptionButton* option : {&optSmall, &optMedium, &optLarge, &optRed, &optBlue}) {
      // The option pointer is captured by value because the loop variable is gone by the time a
      // click comes.
      option->onClick = [this, option] { clicks.push_back(option->name()); };
    }
    optMedium.setValue(true);
    optRed.setValue(true);
    // Drops whatever the two choices above recorded, so that the tests see only their own clicks.
    clicks.clear();
  }

  Frame fraSize;
  OptionButton optSmall;
  OptionButton optMedium;
  OptionButton optLarge;
  Frame fraColour;
  OptionButton optRed;
  OptionButton optBlue;
  CommandButton cmdOK;
  std::vector<std::string> clicks;

 private:
  static void setUp(Control& control, std::string_view caption, int left, int top, int width,
                    int height) {
    control.setCaption(caption);
    control.place(left, top, width, height);
    control.colours(1, 15);
  }
};

using Names = std::vector<std::string>;

class OptionTest : public FormsTest {
 protected:
  // An empty name stands for no focus, so a comparison fails cleanly where a null pointer would be
  // followed.
  std::string focusName() const { return form.focused() == nullptr ? "" : form.focused()->name(); }
  // The chosen option of each group, as the user sees the dots.
  Names chosen() const {
    Names names;
    // The names come in this fixed order, Size before Colour, and the expected lists must follow
    // it. Two choices in one group would show as an extra name.
    for (const OptionButton* option :
         {&form.optSmall, &form.optMedium, &form.optLarge, &form.optRed, &form.optBlue}) {
      if (option->value()) names.push_back(option->name());
    }
    return names;
  }

  OptionForm& form = rt.show<OptionForm>(rt);
};

TEST_F(OptionTest, FrameDrawsItsCaptionAndOptionsWithTheChoiceDotted) {
  // The attributes checked after the picture belong to Medium's 12 cells: four for "(•) " in the
  // form's colours, "M" in the focus colours, "e" as access key, four for "dium" and two of
  // padding.
  EXPECT_EQ(text(kClient + 1, kClient + 1, 5, 16), (Picture{
                                                       "┌─────Size─────┐",
                                                       "│( ) Small     │",
                                                       "│(•) Medium    │",
                                                       "│( ) Large     │",
                                                       "└──────────────┘",
                                                   }));
  // The focused option's caption takes the focus colours; access keys are bright white.
  EXPECT_EQ(attrs(kClient + 3, kClient + 2, 1, 12),
            Picture{attrRun(0x1F, 4) + "07" + "0F" + attrRun(0x07, 4) + attrRun(0x1F, 2)});
  // The form opens with the focus on the chosen option, not on the first one of the group.
  EXPECT_EQ(focusName(), "optMedium");
}

TEST_F(OptionTest, ArrowsMoveTheChoiceWithinTheGroupAndWrap) {
  struct Step {
    Key key;
    std::string focus;
  };
  // Right acts as Down and Left as Up. Down from Large wraps to Small, and Up from Small wraps
  // back to Large.
  const Step steps[] = {{keys::kDown, "optLarge"},  {keys::kDown, "optSmall"},
                        {keys::kUp, "optLarge"},    {keys::kLeft, "optMedium"},
                        {keys::kRight, "optLarge"}, {keys::kRight, "optSmall"}};
  for (const Step& step : steps) {
    press(step.key);
    EXPECT_EQ(focusName(), step.focus);
    // Red stays chosen throughout, as the arrows do not leave their own group.
    EXPECT_EQ(chosen(), (Names{step.focus, "optRed"}));
  }
  EXPECT_EQ(form.clicks,
            (Names{"optLarge", "optSmall", "optLarge", "optMedium", "optLarge", "optSmall"}));
  EXPECT_EQ(text(kClient + 2, kClient + 2, 3, 3), (Picture{"(•)", "( )", "( )"}));
}

TEST_F(OptionTest, ArrowsSkipUnavailableOptions) {
  form.optLarge.enabled = false;
  // Down from Medium passes over the disabled Large and wraps to Small.
  press(keys::kDown);
  EXPECT_EQ(chosen(), (Names{"optSmall", "optRed"}));
  form.optMedium.setVisible(false);
  // With Large disabled and Medium hidden, Small has nowhere to go and keeps the choice.
  press(keys::kDown);
  EXPECT_EQ(chosen(), (Names{"optSmall", "optRed"}));
}

TEST_F(OptionTest, TabStopsOnlyAtTheChosenOptionOfEachGroup) {
  Names visited;
  // Three presses go once round the form: one stop for each group and one for the button.
  for (int i = 0; i < 3; ++i) {
    press(keys::kTab);
    visited.push_back(focusName());
  }
  EXPECT_EQ(visited, (Names{"optRed", "cmdOK", "optMedium"}));
  // Up moves the choice from Medium to Small; leaving the group and coming back then shows that
  // the tab stop has moved with it.
  press(keys::kUp);
  press(keys::kShiftTab);
  press(keys::kTab);
  EXPECT_EQ(focusName(), "optSmall");
}

TEST_F(OptionTest, GroupWithoutAChoiceStopsAtItsFirstOptionAndSpaceChoosesIt) {
  form.optRed.setValue(false);
  press(keys::kTab);
  EXPECT_EQ(focusName(), "optRed");
  // Reaching Red with Tab gives it the focus but does not choose it; that takes the space bar.
  EXPECT_EQ(chosen(), Names{"optMedium"});
  press(charKey(' '));
  EXPECT_EQ(chosen(), (Names{"optMedium", "optRed"}));
  EXPECT_EQ(form.clicks, Names{"optRed"});
}

TEST_F(OptionTest, AccessKeysChooseOptionsAndFramesGoToTheirChoice) {
  struct Case {
    char letter;
    std::string focus;
    Names chosen;
  };
  // The cases build on each other. 'C' and 'S' belong to the frames and only move the focus to the
  // group's choice, while an option's own letter also chooses it. 'M' is Small's key, as Medium
  // uses 'E'.
  const Case cases[] = {
      {'C', "optRed", {"optMedium", "optRed"}},   {'L', "optLarge", {"optLarge", "optRed"}},
      {'b', "optBlue", {"optLarge", "optBlue"}},  {'S', "optLarge", {"optLarge", "optBlue"}},
      {'M', "optSmall", {"optSmall", "optBlue"}}, {'c', "optBlue", {"optSmall", "optBlue"}},
  };
  for (const Case& c : cases) {
    press(altKey(c.letter));
    EXPECT_EQ(focusName(), c.focus) << c.letter;
    EXPECT_EQ(chosen(), c.chosen) << c.letter;
  }
  // Going to a frame's choice does not choose it again.
  EXPECT_EQ(form.clicks, (Names{"optLarge", "optBlue", "optSmall"}));
}

TEST_F(OptionTest, ClickOnAnOptionChoosesItAndTakesTheFocus) {
  // Blue is at client row 3, columns 21 to 30, so this cell lies within its caption.
  click(kClient + 3, kClient + 25);
  EXPECT_EQ(chosen(), (Names{"optMedium", "optBlue"}));
  EXPECT_EQ(focusName(), "optBlue");
}

TEST_F(OptionTest, ChoiceMadeByTheProgramTakesTheGroupsFocusAlong) {
  // The focus was on Medium in the same group, so it goes along to Small.
  form.optSmall.setValue(true);
  EXPECT_EQ(focusName(), "optSmall");
  // The focus stays put when the program chooses in another group.
  form.optBlue.setValue(true);
  EXPECT_EQ(focusName(), "optSmall");
}

TEST_F(OptionTest, HidingTheFrameHidesItsOptions) {
  form.fraSize.setVisible(false);
  // The option itself was not hidden; it counts as invisible because its frame is.
  EXPECT_FALSE(form.optMedium.visible());
  EXPECT_EQ(text(kClient + 1, kClient + 1, 5, 16), Picture(5, std::string(16, ' ')));
  EXPECT_EQ(attrs(kClient + 1, kClient + 1, 5, 16), Picture(5, attrRun(0x1F, 16)));
  // Its options can be neither reached nor chosen.
  press(altKey('L'));
  // The cell where Large would be drawn if the frame were visible.
  click(kClient + 4, kClient + 3);
  // Medium keeps its value while hidden, but the focus has had to move on to the next group.
  EXPECT_EQ(chosen(), (Names{"optMedium", "optRed"}));
  EXPECT_EQ(focusName(), "optRed");
  // Two presses go to the button and back to Red, leaving out the hidden group.
  press(keys::kTab);
  press(keys::kTab);
  EXPECT_EQ(focusName(), "optRed");
  form.fraSize.setVisible(true);
  EXPECT_EQ(text(kClient + 3, kClient + 2, 1, 10), Picture{"(•) Medium"});
}

}  // namespace
}  // namespace wayfarlex::testing
