// The printed report on a real CUPS queue of a private scheduler: what reaches the device is the
// test printer's report in UTF-8, and a fault while the job prints brings up the printer box; a key
// after the fault is cleared finishes the same job.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/private_cupsd.h"
#include "fixtures/report_run.h"
#include "platform/devices/cups_printer.h"

namespace wayfarlex::testing {
namespace {

using namespace std::chrono_literals;

// Listing 3 has accents in its name (code page 850 bytes: MUSÉE FRANÇAIS).
std::vector<FixtureListing> listingsWithAccents() {
  std::vector<FixtureListing> listings = fullListings(4);
  listings[2].name =
      "MUS\x90"
      "E FRAN\x80"
      "AIS";
  return listings;
}

// A file the queue wrote, turned from UTF-8 into code page 850 by iconv; empty when it is not
// UTF-8.
std::string inCodePage850(const std::filesystem::path& file) {
  std::string out;
  FILE* pipe = ::popen(("iconv -f UTF-8 -t CP850 '" + file.string() + "'").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}

class ReportOnCups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateCupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string log;
    ASSERT_TRUE(cupsd_.start(&log)) << log;
    writeDataFile(dir_ / "ROAMR.RL", listingsWithAccents());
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
    ReportRun run(listingsWithAccents());
    run.start(selecting({1, 3, 4}));
    return run.s.printer().bytes();
  }

  PrivateCupsd cupsd_;
  TempDir dir_;
};

TEST_F(ReportOnCups, TheQueueReceivesTheTestPrintersReportInUtf8) {
  CupsPrinter printer("q", {2000ms, 2500ms, 50ms, 300ms});
  const std::unique_ptr<Scenario> s = startReport(printer);
  EXPECT_TRUE(s->app().isLoaded(FormId::kOptions));
  EXPECT_FALSE(s->shows("PRINTER PROBLEM"));
  const std::string expected = testPrinterBytes();
  EXPECT_GT(expected.size(), 1000U);
  EXPECT_EQ(inCodePage850(cupsd_.dir() / "out.txt"), expected);
  EXPECT_NE(cupsd_.received().find("MUS\xC3\x89"
                                   "E FRAN\xC3\x87"
                                   "AIS"),
            std::string::npos);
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
  EXPECT_EQ(inCodePage850(cupsd_.dir() / "faulty.txt"), testPrinterBytes())
      << "printed once, whole";
}

}  // namespace
}  // namespace wayfarlex::testing
