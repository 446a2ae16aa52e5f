// The device and file printers on stand-ins for a printer's faults: a full device, a device that
// hung up, a reader that stops reading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/scratch_files.h"
#include "platform/devices/device_printer.h"
#include "platform/devices/file_printer.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::readText;
using testing::TempDir;

int failureOf(Printer& printer, std::string_view statement) {
  try {
    printer.print(statement);
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

TEST(DevicePrinter, MapsEachDeviceFaultToItsPrinterError) {
  // A pseudo-terminal whose other end has closed answers every write with EIO.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string hungUp = ptsname(master);
  DevicePrinter pty(hungUp);
  pty.beginReport();
  ASSERT_EQ(failureOf(pty, "opened while the other end is there\r\n"), 0);
  ::close(master);

  DevicePrinter full("/dev/full");
  DevicePrinter missing("/dev/no-such-printer");
  const struct {
    const char* what;
    Printer& printer;
    int number;
  } cases[] = {{"/dev/full", full, err::kOutOfPaper},
               {"hung-up pty", pty, err::kDeviceFault},
               {"no such device", missing, err::kDeviceFault}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.printer.beginReport();
    EXPECT_EQ(failureOf(c.printer, "A LINE\r\n"), c.number);
    EXPECT_EQ(failureOf(c.printer, "A LINE\r\n"), c.number) << "the fault stays until mended";
    c.printer.abandonReport();
  }
}

// A reader that stops reading: the pipe takes what fits, then the statement times out. Once the
// reader drains it, printing the statement again sends only the rest.
TEST(DevicePrinter, ATimedOutStatementResumesWhereThePrinterStopped) {
  TempDir dir;
  const fs::path fifo = dir.path() / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  std::string statement;
  for (int i = 0; statement.size() < 100000; ++i) statement += "line " + std::to_string(i) + "\r\n";
  DevicePrinter printer(fifo, 200ms);
  printer.beginReport();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(failureOf(printer, statement), err::kDeviceTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

  std::string received;
  const auto drain = [&] {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0) received.append(buffer, n);
  };
  drain();
  EXPECT_EQ(received.size(), 65536U) << "a pipe holds 64 KiB";
  // The rest fits now in two goes at most; a reader keeps draining meanwhile.
  while (failureOf(printer, statement) == err::kDeviceTimeout) drain();
  EXPECT_EQ(failureOf(printer, "END\r\n"), 0);
  printer.endReport();
  drain();
  ::close(reader);
  EXPECT_EQ(received, statement + "END\r\n");
}

TEST(FilePrinter, AppendsEachReportAndMapsItsFaults) {
  TempDir dir;
  const fs::path out = dir.path() / "ROAMR.PRN";
  std::ofstream(out) << "earlier\n";
  {
    FilePrinter printer(out);
    for (int report = 0; report < 2; ++report) {
      printer.beginReport();
      printer.print("LINE 1\r\n");
      printer.print("\f");
      printer.endReport();
    }
  }
  EXPECT_EQ(readText(out), "earlier\nLINE 1\r\n\fLINE 1\r\n\f");

  FilePrinter nowhere(dir.path() / "no-such-folder" / "out.prn");
  FilePrinter folder(dir.path());
  const struct {
    const char* what;
    Printer& printer;
    int number;
  } cases[] = {{"a missing folder", nowhere, err::kDeviceFault},
               {"a folder, not a file", folder, err::kDeviceFault}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.printer.beginReport();
    EXPECT_EQ(failureOf(c.printer, "A LINE\r\n"), c.number);
    c.printer.abandonReport();
  }

  // Mended: the folder is made and the same statement goes through.
  nowhere.beginReport();
  EXPECT_EQ(failureOf(nowhere, "A LINE\r\n"), err::kDeviceFault);
  fs::create_directory(dir.path() / "no-such-folder");
  EXPECT_EQ(failureOf(nowhere, "A LINE\r\n"), 0);
  nowhere.endReport();
  EXPECT_EQ(readText(dir.path() / "no-such-folder" / "out.prn"), "A LINE\r\n");
}

}  // namespace
}  // namespace wayfarlex
