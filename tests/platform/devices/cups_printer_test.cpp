// The CUPS printer against a private scheduler that the test starts and stops itself: the bytes
// that reach the device, and each fault class with its recovery.
#include "platform/devices/cups_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "fixtures/private_cupsd.h"
#include "platform/devices/printer_choice.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readAll(const fs::path& path) { return testing::PrivateCupsd::read(path); }

// One report's worth of statements, with the bytes that matter to a printer: CR LF, a form feed,
// code page 850 letters.
const std::vector<std::string> kReport = {
    "                          Points of interest\r\n", "\r\n",
    "MUSEUM OF JURASSIC TECHNOLOGY  \x82t\x82 \xa4\r\n", std::string(80, '-') + "\r\n", "\f"};

// What reaches the paper of a queue or a file: the same report in UTF-8, line ends and the form
// feed as they were.
std::string joined() {
  std::string all;
  for (const std::string& s : kReport) all += s;
  const std::string name = kReport[2];
  all.replace(all.find(name), name.size(),
              "MUSEUM OF JURASSIC TECHNOLOGY  \xC3\xA9t\xC3\xA9 \xC3\xB1\r\n");
  return all;
}

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::PrivateCupsd::installed()) {
      GTEST_SKIP() << "cupsd is not installed (scripts/setup.sh installs it)";
    }
    std::string log;
    ASSERT_TRUE(cupsd_.start(&log)) << log;
    dir_ = cupsd_.dir();
  }

  static void useServer(const std::string& server) { testing::PrivateCupsd::useServer(server); }
  void admin(const std::string& command) { ASSERT_EQ(cupsd_.admin(command), 0) << command; }
  void setFault(const std::string& word) { cupsd_.setFault(word); }

  static CupsTimings quick() { return {2000ms, 2500ms, 50ms, 300ms}; }

  // Prints the report; the first failure's number, 0 when it all went through.
  static int printAll(Printer& printer) {
    printer.beginReport();
    for (const std::string& statement : kReport) {
      try {
        printer.print(statement);
      } catch (const RuntimeError& error) {
        return error.number();
      }
    }
    return 0;
  }
  static int endReport(Printer& printer) {
    try {
      printer.endReport();
    } catch (const RuntimeError& error) {
      return error.number();
    }
    return 0;
  }

  testing::PrivateCupsd cupsd_;
  fs::path dir_;
};

TEST_F(CupsPrinterTest, TheReportArrivesInUtf8OnTheDefaultQueue) {
  EXPECT_EQ(cupsDefaultDestination(), "q");
  setenv("LPDEST", "faulty", 1);
  EXPECT_EQ(cupsDefaultDestination(), "faulty") << "LPDEST chooses as it does for lp";
  unsetenv("LPDEST");

  CupsPrinter printer({}, quick());
  ASSERT_EQ(printAll(printer), 0);
  ASSERT_EQ(endReport(printer), 0);
  EXPECT_EQ(readAll(dir_ / "out.txt"), joined());
}

// A fault the printer reports while the job prints: the report's end fails with the fault's class;
// once the fault is cleared, ending again watches the same job to its end instead of sending it
// twice.
struct BackendFault {
  const char* word;
  int number;
  const char* recover;  // what the user does besides clearing the fault
};

class CupsBackendFaultTest : public CupsPrinterTest,
                             public ::testing::WithParamInterface<BackendFault> {};

TEST_P(CupsBackendFaultTest, IsReportedAndARetryFinishesTheSameJob) {
  const BackendFault& fault = GetParam();
  setFault(fault.word);
  CupsPrinter printer("faulty", quick());
  ASSERT_EQ(printAll(printer), 0);
  EXPECT_EQ(endReport(printer), fault.number);
  const int job = printer.jobId();
  EXPECT_GT(job, 0);
  EXPECT_EQ(endReport(printer), fault.number) << "the fault is still there";

  setFault("");
  if (*fault.recover != '\0') admin(fault.recover);
  EXPECT_EQ(endReport(printer), 0);
  EXPECT_EQ(readAll(dir_ / "faulty.txt"), joined());
}

INSTANTIATE_TEST_SUITE_P(Faults, CupsBackendFaultTest,
                         ::testing::Values(BackendFault{"media-empty", err::kOutOfPaper, ""},
                                           BackendFault{"offline", err::kDeviceFault, ""},
                                           BackendFault{"stall", err::kDeviceTimeout, ""},
                                           BackendFault{"stop", err::kDeviceFault,
                                                        "cupsenable faulty"}),
                         [](const auto& instance) {
                           std::string name = instance.param.word;
                           std::erase(name, '-');
                           return name;
                         });

// A queue that is stopped or refuses jobs fails the first statement, before any job is made; the
// same statement printed again after the fix starts the job.
TEST_F(CupsPrinterTest, AStoppedOrRejectingQueueFailsTheStatementUntilItIsFixed) {
  const struct {
    const char* fault;
    const char* fix;
  } cases[] = {{"cupsdisable q", "cupsenable q"}, {"cupsreject q", "cupsaccept q"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    fs::resize_file(dir_ / "out.txt", 0);
    admin(c.fault);
    CupsPrinter printer("q", quick());
    printer.beginReport();
    try {
      printer.print(kReport[0]);
      ADD_FAILURE() << "printed to a queue that cannot print";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), err::kDeviceFault);
    }
    admin(c.fix);
    for (const std::string& statement : kReport) printer.print(statement);
    EXPECT_EQ(endReport(printer), 0);
    EXPECT_EQ(readAll(dir_ / "out.txt"), joined());
  }
}

TEST_F(CupsPrinterTest, NoSchedulerOrNoQueueIsAFaultAndASilentSchedulerATimeout) {
  {
    CupsPrinter printer("no-such-queue", quick());
    EXPECT_EQ(printAll(printer), err::kDeviceFault);
  }

  const auto started = std::chrono::steady_clock::now();
  const int pid = cupsd_.pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  {
    CupsPrinter printer("q", quick());
    EXPECT_EQ(printAll(printer), err::kDeviceTimeout);
    EXPECT_EQ(cupsDefaultDestination(500ms), std::nullopt);
  }
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "every wait is bounded";

  useServer((dir_ / "nothing-listens-here.sock").string());
  CupsPrinter printer("q", quick());
  EXPECT_EQ(printAll(printer), err::kDeviceFault);
  EXPECT_EQ(cupsDefaultDestination(), std::nullopt);
}

// Without libcups a report to CUPS meets the fault that a missing scheduler brings, every time
// the printer box retries it, even with a scheduler that would take it; and with no printer named
// each report goes to ROAMR.PRN.
TEST_F(CupsPrinterTest, WithoutLibcupsAReportIsAFaultAndTheDefaultPrinterROAMR_PRN) {
  constexpr const char* kMissing = "libcups-not-installed.so.2";
  CupsPrinter printer("q", quick(), kMissing);
  EXPECT_EQ(printAll(printer), err::kDeviceFault);
  EXPECT_EQ(printAll(printer), err::kDeviceFault) << "a retry";
  EXPECT_EQ(endReport(printer), 0) << "nothing was printed, no job to wait for";
  EXPECT_EQ(cupsDefaultDestination(500ms, kMissing), std::nullopt);

  const fs::path before = fs::current_path();
  fs::create_directory(dir_ / "here");
  fs::current_path(dir_ / "here");
  const std::unique_ptr<Printer> fallback = makeDefaultPrinter(kMissing);
  EXPECT_EQ(printAll(*fallback), 0);
  EXPECT_EQ(endReport(*fallback), 0);
  fs::current_path(before);
  EXPECT_EQ(readAll(dir_ / "here" / "ROAMR.PRN"), joined());
  EXPECT_EQ(readAll(dir_ / "out.txt"), "") << "the scheduler's default queue printed";
}

// With no printer named, each report goes to the scheduler's default destination while one
// answers, and to ROAMR.PRN in the current directory when none does.
TEST_F(CupsPrinterTest, WithNoPrinterNamedTheDefaultQueueElseROAMR_PRN) {
  const fs::path before = fs::current_path();
  fs::create_directory(dir_ / "here");
  fs::current_path(dir_ / "here");
  const std::unique_ptr<Printer> printer = makeDefaultPrinter();
  EXPECT_EQ(printAll(*printer), 0);
  EXPECT_EQ(endReport(*printer), 0);
  EXPECT_EQ(readAll(dir_ / "out.txt"), joined());

  useServer((dir_ / "nothing-listens-here.sock").string());
  EXPECT_EQ(printAll(*printer), 0);
  EXPECT_EQ(endReport(*printer), 0);
  EXPECT_EQ(readAll(dir_ / "here" / "ROAMR.PRN"), joined());
  fs::current_path(before);
}

TEST_F(CupsPrinterTest, AbandoningTheReportCancelsItsJob) {
  setFault("media-empty");
  {
    CupsPrinter printer("faulty", quick());
    ASSERT_EQ(printAll(printer), 0);
    ASSERT_EQ(endReport(printer), err::kOutOfPaper);
    printer.abandonReport();
  }
  setFault("");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(readAll(dir_ / "faulty.txt"), "");
  admin("sh -c 'lpstat -o faulty | grep -q . && exit 1 || exit 0'");
}

}  // namespace
}  // namespace wayfarlex
