/*
 * Drives a form whose button throws, and checks on a simulated screen what the user then sees,
 * hears and gets as exit status. A trapped error shows either the fatal screen, which ends the
 * program with status 1 after a key, or, for the printer errors, a box after which the program
 * goes on. An error outside a trap ends it with a message. Scenarios are made afresh for each
 * case, because the fatal screen ends the program.
 */
#include "app/fatal_error_screen.h"

#include <gtest/gtest.h>

#include "app/trap.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "scenario/scenario_driver.h"

namespace wayfarlex::testing {
namespace {

// A form whose button fails with a chosen error number, inside a trap or without one.
class FailingForm : public Form {
 public:
  FailingForm(App& app, int errorNumber, bool withTrap)
      : Form(app.runtime, "FailingForm"), cmdFail(*this, "cmdFail"), cmdAfter(*this, "cmdAfter") {
    setGeometry(0, 0, 80, 25);
    setColours(1, 15);
    cmdFail.setCaption("&Fail");
    cmdFail.place(10, 10, 12, 3);
    cmdAfter.place(30, 10, 12, 3);
    cmdFail.onClick = [&app, errorNumber, withTrap, this] {
      auto body = [&app, errorNumber, this] {
        // Set before the throw so that the fatal screen has a record number to show; the tests
        // look for this 120.
        app.state.RecNum = 120;
        throw RuntimeError(errorNumber);
        statementsAfterTheError = true;  // never runs
      };
      if (withTrap) {
        trapped(app, "FAILING - click", body);
      } else {
        app.state.ErrorLocation = "FAILING - untrapped";
        body();
      }
    };
  }
  CommandButton cmdFail;
  CommandButton cmdAfter;
  bool statementsAfterTheError = false;
};

void startFailing(Scenario& s, int errorNumber, bool withTrap) {
  // Captured by copy, so the lambda does not depend on this function's parameters if it runs after
  // the return.
  s.start([=](App& app) { app.runtime.show<FailingForm>(app, errorNumber, withTrap); });
}

TEST(FatalErrorScreen, ShowsNumberRecNumAndLocationInARedBox) {
  Scenario s;
  startFailing(s, 53, true);
  s.alt('f');
  ASSERT_FALSE(s.ended()) << "the screen waits for a key";
  EXPECT_TRUE(s.app().runtime.formsHidden());
  // Rows and columns as the screen counts them, from 1.
  auto text = [&](int row, int col, int width) { return s.text(row - 1, col - 1, width); };
  // 51 line cells and two corners make 53, which is columns 10 to 62.
  std::string rule(51, static_cast<char>(0xC4));
  EXPECT_EQ(text(2, 10, 53), "\xDA" + rule + "\xBF");
  EXPECT_EQ(text(3, 10, 1), "\xB3");
  EXPECT_EQ(text(3, 62, 1), "\xB3");
  EXPECT_EQ(text(5, 10, 53), "\xC0" + rule + "\xD9");
  // From column 12 the first part takes 17 cells and the gap 14, so RecNum% stands at 12 + 31 =
  // 43.
  EXPECT_EQ(text(3, 12, 44), "FATAL ERROR # 53 " + std::string(14, ' ') + "RecNum%  120 ");
  EXPECT_EQ(text(4, 12, 34), "ERROR LOCATION = FAILING - click  ");
  for (int col = 10; col <= 62; ++col) ASSERT_EQ(s.attr(2, col - 1), makeAttr(0, 4)) << col;
  // s.attr counts from 0, so these are columns 9 and 63 of row 2, just outside the box, which must
  // stay black on black.
  EXPECT_EQ(s.attr(1, 8), makeAttr(0, 0));
  EXPECT_EQ(s.attr(1, 62), makeAttr(0, 0));

  const auto advice = fatalAdviceLines();
  for (size_t i = 0; i < advice.size(); ++i) {
    SCOPED_TRACE(i);
    // The padding to 80 proves that the rest of the row is blank; a line longer than 80 would make
    // the subtraction wrap round.
    EXPECT_EQ(text(7 + static_cast<int>(i), 1, 80),
              std::string(advice[i]) + std::string(80 - advice[i].size(), ' '));
    if (!advice[i].empty()) {
      EXPECT_EQ(s.attr(6 + static_cast<int>(i), 0), makeAttr(15, 0));
    }
  }
  EXPECT_EQ(text(9, 1, 74),
            "   certain that all the data files are in the same disk subdirectory area.");
  EXPECT_EQ(text(24, 27, 11), "PRESS A KEY");
  EXPECT_NE(text(21, 1, 80).find("fax this sheet to Tressandrell"), std::string::npos);

  // The falling siren came first: 17 tones from 900 Hz down to 420 Hz.
  std::vector<Tone> tones = s.speaker().tones();
  ASSERT_EQ(tones.size(), 17u);
  EXPECT_EQ(tones.front().hz, 900);
  EXPECT_EQ(tones.back().hz, 420);
  EXPECT_DOUBLE_EQ(tones.front().ticks, 0.1);

  s.press(charKey('q'));
  ASSERT_TRUE(s.ended());
  EXPECT_EQ(s.exitStatus(), 1);
  EXPECT_EQ(s.speaker().beepCount(), 1);
  EXPECT_EQ(s.row(2), std::string(80, ' ')) << "the screen is cleared before the end";
  EXPECT_FALSE(s.app().find<FailingForm>()->statementsAfterTheError);
}

TEST(FatalErrorScreen, RecNumColumnFollowsTheWidthOfTheErrorNumber) {
  struct Case {
    int errorNumber;
    int recNumColumn;
  };
  // A one-digit number and its space end in column 27, and RecNum% follows at 29. A second digit
  // fills column 28 and moves it on by 14 to 43, where a third digit leaves it.
  for (const Case& c : {Case{5, 29}, Case{9, 29}, Case{53, 43}, Case{75, 43}, Case{421, 43}}) {
    SCOPED_TRACE(c.errorNumber);
    Scenario s;
    startFailing(s, c.errorNumber, true);
    s.alt('f');
    EXPECT_EQ(s.text(2, c.recNumColumn - 1, 12), "RecNum%  120");
    s.press(keys::kEnter);
    EXPECT_EQ(s.exitStatus(), 1);
  }
}

TEST(FatalErrorScreen, AKeyTypedDuringTheSirenEndsTheWaitAtOnce) {
  Scenario s;
  startFailing(s, 5, true);
  // Pushed straight to the backend and settled only once, so the space can be in the queue before
  // the screen asks for a key.
  s.backend().push(altKey('f'));
  s.backend().push(charKey(' '));
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.exitStatus(), 1);
}

TEST(FatalErrorScreen, ExtendedKeysAndCtrlCAlsoEndIt) {
  for (const Key& key : {keys::kDown, extendedKey(scan::kF1), keys::kCtrlC}) {
    Scenario s;
    startFailing(s, 5, true);
    s.alt('f');
    s.press(key);
    EXPECT_EQ(s.exitStatus(), 1);
  }
}

TEST(FatalErrorScreen, TheViewersCopyIsPrintedOntoItsForm) {
  Scenario s;
  s.start([](App& app) {
    auto& form = app.runtime.show<FailingForm>(app, 0, true);
    // Replaces the throwing handler before any key arrives, so the error number 0 given above is
    // never thrown.
    form.cmdFail.onClick = [&app, &form] {
      app.state.ErrorLocation = "OUTSCREN - load";
      app.state.RecNum = 4711;
      showFatalErrorScreenOnForm(app, form, 62);
    };
  });
  s.alt('f');
  ASSERT_FALSE(s.ended());
  // Client rows and columns count from 1, one cell in from the form's corner.
  auto text = [&](int row, int col, int width) { return s.text(row, col, width); };
  // The 80 by 25 form has 78 by 23 cells inside its border, and the frame runs along their edge.
  EXPECT_EQ(text(1, 1, 1), "\xDA");
  EXPECT_EQ(text(1, 78, 1), "\xBF");
  EXPECT_EQ(text(23, 1, 1), "\xC0");
  EXPECT_EQ(s.attr(12, 1), makeAttr(15, 1));
  EXPECT_EQ(text(3, 15, 15), "  FATAL ERROR #");
  EXPECT_EQ(text(3, 43, 14), "RecNum%  4711 ");
  EXPECT_EQ(text(4, 15, 34), "  ERROR LOCATION = OUTSCREN - load");
  EXPECT_EQ(s.attr(3, 15), makeAttr(0, 4));
  EXPECT_TRUE(
      s.shows("   certain that all the data files are in the same disk subdirectory area."));
  EXPECT_TRUE(s.shows("PRESS A KEY"));
  EXPECT_TRUE(s.shows("fax this sheet to Tressandrell"));
  s.press(keys::kEnter);
  EXPECT_EQ(s.exitStatus(), 1);
  EXPECT_EQ(s.speaker().beepCount(), 1);
  EXPECT_EQ(text(3, 15, 15), std::string(15, ' '));
}

TEST(LastResort, AnErrorWithoutATrapEndsWithTheRunTimeMessage) {
  Scenario s;
  // Inside a trap 25 would bring up the printer box; without one it ends the program.
  startFailing(s, 25, false);
  s.alt('f');
  ASSERT_TRUE(s.ended());
  EXPECT_EQ(s.exitStatus(), 1);
  EXPECT_NE(s.endMessage().find("Device fault"), std::string::npos) << s.endMessage();
  EXPECT_TRUE(s.speaker().tones().empty()) << "no siren: no trap ran";
}

TEST(SharedPrinterBox, PrinterErrorsGetTheBoxAndThenTheFormsAgain) {
  for (int errorNumber : {24, 25, 27}) {
    // Both keys give the same result here: the box goes, the forms return and the failed click is
    // not resumed.
    for (const Key& key : {keys::kEnter, keys::kEsc}) {
      SCOPED_TRACE(errorNumber);
      Scenario s;
      startFailing(s, errorNumber, true);
      s.alt('f');
      ASSERT_FALSE(s.ended());
      EXPECT_EQ(s.text(14, 1, 29), " \xC9" + std::string(26, static_cast<char>(0xCD)) + "\xBB");
      EXPECT_EQ(s.text(15, 1, 29), " \xBA    PRINTER PROBLEM       \xBA");
      EXPECT_EQ(s.text(18, 1, 29), " \xBA Or hit <Esc> to exit.    \xBA");
      EXPECT_EQ(s.attr(15, 3), makeAttr(0, 4));
      s.press(key);
      EXPECT_FALSE(s.ended()) << "the handler ends; the program goes on";
      EXPECT_FALSE(s.app().runtime.formsHidden());
      EXPECT_EQ(s.speaker().beepCount(), 1);
      EXPECT_FALSE(s.app().find<FailingForm>()->statementsAfterTheError);
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
