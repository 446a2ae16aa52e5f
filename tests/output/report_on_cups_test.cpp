// The printed report on a real CUPS queue of a private scheduler: the bytes that reach the device
// are the test printer's, and a fault while the job prints brings up the printer box; a key after
// the fault is cleared finishes the same job.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fixtures/private_cupsd.h"
#include "fixtures/report_run.h"
#include "platform/devices/cups_printer.h"

namespace wayfarlex::testing {
namespace {

using namespace std::chrono_literals;

class ReportOnCups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateCupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string log;
    ASSERT_TRUE(cupsd_.start(&log)) << log;
    writeDataFile(dir_ / "ROAMR.RL", fullListings(4));
  }

  // The report of listings 1, 3 and 4 on `printer`; the scenario stays for the test to drive.
  std::unique_ptr<Scenario> startReport(Printer& printer) {
    auto s = std::make_unique<Scenario>(printer);
    s->setDataDirectory(dir_.path());
    s->start([](App& app) {
      selecting({1, 3, 4}).applyTo(app.state, 4);
      app.run(ModuleId::kOUTPRINT);
    });
    return s;
  }

  std::string testPrinterBytes() {
    ReportRun run(fullListings(4));
    run.start(selecting({1, 3, 4}));
    return run.s.printer().bytes();
  }

  PrivateCupsd cupsd_;
  TempDir dir_;
};

TEST_F(ReportOnCups, TheQueueReceivesTheTestPrintersBytes) {
  CupsPrinter printer("q", {2000ms, 2500ms, 50ms, 300ms});
  const std::unique_ptr<Scenario> s = startReport(printer);
  EXPECT_TRUE(s->app().isLoaded(FormId::kOptions));
  EXPECT_FALSE(s->shows("PRINTER PROBLEM"));
  const std::string expected = testPrinterBytes();
  EXPECT_GT(expected.size(), 1000U);
  EXPECT_EQ(cupsd_.received(), expected);
}

TEST_F(ReportOnCups, MediaEmptyBringsTheBoxAndAKeyAfterTheFixFinishesTheJob) {
  cupsd_.setFault("media-empty");
  CupsPrinter printer("faulty", {2000ms, 2500ms, 50ms, 300ms});
  const std::unique_ptr<Scenario> s = startReport(printer);
  ASSERT_TRUE(s->shows("PRINTER PROBLEM")) << "out of paper is one of the box's three errors";
  EXPECT_FALSE(s->shows("FATAL ERROR"));
  EXPECT_EQ(s->speaker().tones(), sirenTones());

  s->press(keys::kEnter);  // not mended yet: the box again
  EXPECT_TRUE(s->shows("PRINTER PROBLEM"));
  cupsd_.setFault("");
  s->press(keys::kEnter);
  EXPECT_TRUE(s->app().isLoaded(FormId::kOptions));
  EXPECT_EQ(cupsd_.received("faulty.txt"), testPrinterBytes()) << "printed once, whole";
}

}  // namespace
}  // namespace wayfarlex::testing
