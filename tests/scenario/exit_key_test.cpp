// F10 is eXit on every form that shows an eXit button, as in many full-screen terminal programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "fixtures/selection_fixture.h"
#include "scenario/scenario_driver.h"

namespace wayfarlex::testing {
namespace {

TEST(ExitKey, F10EndsTheProgramOnEveryFormWithAnExitButton) {
  const std::vector<std::pair<std::string, FormId>> forms = {
      {"Title1", FormId::kTitle1},     {"Options", FormId::kOptions}, {"Menu", FormId::kMenu},
      {"Whatname", FormId::kWhatname}, {"Howview", FormId::kHowview}, {"Nomatch", FormId::kNomatch},
      {"Outscren", FormId::kOutscren},
  };
  for (const auto& [name, id] : forms) {
    // The form under test is named in a failure message, as the seven runs share the same checks.
    SCOPED_TRACE(name);
    TempDir dir;
    writeDataFile(dir / "ROAMR.RL", numberedListings(12));
    Scenario s;
    s.setDataDirectory(dir.path());
    // Runs on the program's thread in place of the title form. The selection is applied before the
    // form is shown, so the form finds it there as it loads; the 12 is the number of listings
    // written above.
    s.start([id = id](App& app) {
      selecting({2, 5}).applyTo(app.state, 12);
      app.show(id);
    });
    // Without this check, a program that had ended before the key would pass all that follows.
    ASSERT_FALSE(s.ended());
    s.press(keys::kF10);
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_TRUE(s.endMessage().empty());
  }
}

}  // namespace
}  // namespace wayfarlex::testing
