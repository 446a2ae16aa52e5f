#include "app/printer_problem_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/trap.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "scenario/scenario_driver.h"

namespace wayfarlex::testing {
namespace {

// A blue full-screen form whose button raises out of paper: through the handler convention
// (the shared box), or by showing the viewer's box on the form itself.
class PrintingForm : public Form {
 public:
  PrintingForm(App& app, bool viewerBox)
      : Form(app.runtime, "PrintingForm"), cmdPrint(*this, "cmdPrint") {
    setGeometry(0, 0, 80, 25);
    setColours(1, 15);
    cmdPrint.setCaption("&Print");
    cmdPrint.place(60, 2, 12, 3);
    cmdPrint.onClick = [&app, viewerBox, this] {
      if (viewerBox) {
        choice = showViewerPrinterProblemBox(app, *this);
      } else {
        trapped(app, "PRINTING - click", [] { throw RuntimeError(err::kOutOfPaper); });
      }
    };
  }
  CommandButton cmdPrint;
  std::optional<PrinterBoxChoice> choice;
};

std::string framed(std::string inside) { return " \xBA" + inside + "\xBA"; }

TEST(PrinterProblemBox, TheSharedAndViewerBoxesStandAtRow15Column2) {
  for (bool viewerBox : {false, true}) {
    for (const Key& key : {keys::kEnter, extendedKey(scan::kF1), keys::kEsc}) {
      SCOPED_TRACE(std::string(viewerBox ? "viewer " : "shared ") + std::to_string(key.code));
      Scenario s;
      s.start([viewerBox](App& app) { app.runtime.show<PrintingForm>(app, viewerBox); });
      s.alt('p');
      // Rows and columns from 1; the viewer's box counts them in the form's client area, one
      // cell in from the screen's corner.
      const int offset = viewerBox ? 0 : -1;
      auto text = [&](int row, int col, int width) {
        return s.text(row + offset, col + offset, width);
      };
      EXPECT_EQ(text(15, 2, 29), " \xC9" + std::string(26, '\xCD') + "\xBB");
      EXPECT_EQ(text(16, 2, 29), framed("    PRINTER PROBLEM       "));
      EXPECT_EQ(text(19, 2, 29), framed(" Or hit <Esc> to exit.    "));
      EXPECT_EQ(text(20, 2, 29), " \xC8" + std::string(26, '\xCD') + "\xBC");
      EXPECT_EQ(s.attr(15 + offset, 3 + offset), makeAttr(0, 4));
      EXPECT_EQ(s.speaker().tones().size(), viewerBox ? 0u : sirenTones().size());

      s.press(key);
      ASSERT_FALSE(s.ended()) << "neither box ends the program itself";
      EXPECT_EQ(s.speaker().beepCount(), 1);
      if (viewerBox) {
        auto* form = s.app().find<PrintingForm>();
        EXPECT_EQ(form->choice,
                  key == keys::kEsc ? PrinterBoxChoice::kAbort : PrinterBoxChoice::kFixed);
        EXPECT_EQ(form->surface().text(14), std::string(78, ' ')) << "the form is cleared";
      } else {
        EXPECT_FALSE(s.app().runtime.formsHidden()) << "the forms come back";
        EXPECT_EQ(s.app().runtime.textScreen().text(14), std::string(80, ' '));
      }
    }
  }
}

bool gridShows(const CellGrid& grid, std::string_view needle) {
  for (int row = 0; row < grid.rows(); ++row) {
    if (grid.text(row).find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(PrinterProblemBox, EachSignalSoundsOverWhatWasDrawnBeforeIt) {
  for (bool viewerBox : {false, true}) {
    for (const Key& key : {keys::kEnter, keys::kEsc}) {
      SCOPED_TRACE(std::string(viewerBox ? "viewer " : "shared ") + std::to_string(key.code));
      Scenario s;
      std::vector<std::pair<SpeakerSignal, CellGrid>> heard;
      s.speaker().onSignal(
          [&](const SpeakerSignal& signal) { heard.emplace_back(signal, s.backend().frame()); });
      s.start([viewerBox](App& app) { app.runtime.show<PrintingForm>(app, viewerBox); });
      s.alt('p');
      s.press(key);
      ASSERT_EQ(heard.size(), viewerBox ? 1u : 2u);
      if (!viewerBox) {
        // The shared routine hid the forms before its siren.
        EXPECT_FALSE(gridShows(heard.front().second, "Print"));
      }
      // The beep after the key: the box has been taken away or the screen cleared.
      EXPECT_TRUE(heard.back().first.beep);
      EXPECT_FALSE(gridShows(heard.back().second, "PRINTER PROBLEM"));
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
