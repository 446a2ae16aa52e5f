// The printed report on the real device and file printers: what the paper holds, read with the
// tools people read it with, each fault the user can mend at the printer in the box, and the note
// that says, after the program, where the report went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/report_run.h"
#include "fixtures/scratch_files.h"
#include "platform/devices/device_printer.h"
#include "platform/devices/file_printer.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Listing 2 has accents in its name (code page 850 bytes: MUSÉE FRANÇAIS).
std::vector<FixtureListing> listingsWithAccents() {
  std::vector<FixtureListing> listings = fullListings(4);
  listings[1].name =
      "MUS\x90"
      "E FRAN\x80"
      "AIS";
  return listings;
}

// What the test printer receives for the report of listings 1, 2 and 4: the report in the code
// page it is made in.
std::string testPrinterBytes() {
  ReportRun run(listingsWithAccents());
  run.start(selecting({1, 2, 4}));
  return run.s.printer().bytes();
}

// The report of listings 1, 2 and 4 on `printer`, in a folder of its own.
class RealPrinterRun {
 public:
  explicit RealPrinterRun(Printer& printer) : s(printer) {
    writeDataFile(dir / "ROAMR.RL", listingsWithAccents());
    s.setDataDirectory(dir.path());
  }
  void start() {
    s.start([](App& app) {
      selecting({1, 2, 4}).applyTo(app.state, 4);
      app.run(ModuleId::kOUTPRINT);
    });
  }
  bool noted(const std::string& note) {
    const std::vector<std::string>& notes = s.app().notes;
    return std::find(notes.begin(), notes.end(), note) != notes.end();
  }
  TempDir dir;
  Scenario s;
};

// Standard output of a shell command, and its exit status.
std::string commandOutput(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  *status = ::pclose(pipe);
  return out;
}

TEST(ReportOnAFile, IsUtf8TextThatIconvTurnsBackIntoTheReport) {
  TempDir out;
  const fs::path file = out / "report.txt";
  FilePrinter printer(file);
  RealPrinterRun run(printer);
  run.start();
  ASSERT_TRUE(run.s.app().isLoaded(FormId::kOptions));

  int status = -1;
  const std::string kind = commandOutput("file -b '" + file.string() + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(kind.find("UTF-8"), std::string::npos) << kind;
  // Back in code page 850, byte for byte what the test printer gets: the accents, the CR LF line
  // ends and the form feeds are all where they were.
  const std::string back =
      commandOutput("iconv -f UTF-8 -t CP850 '" + file.string() + "'", &status);
  EXPECT_EQ(status, 0) << "iconv found no valid UTF-8";
  EXPECT_EQ(back, testPrinterBytes());
  EXPECT_NE(readText(file).find("MUS\xC3\x89"
                                "E FRAN\xC3\x87"
                                "AIS"),
            std::string::npos);
  EXPECT_TRUE(run.noted("printed to the file " + file.string()));
}

// A device that is not there (an unplugged printer) is a device fault, and a FIFO that nobody
// reads a timeout, both in the printer box with what is wrong above it; once mended, a key prints
// the report, whole, in code page 850.
TEST(ReportOnADevice, MissingOrUnreadIsInTheBoxAndAKeyAfterTheMendPrints) {
  struct Case {
    const char* what;
    int errorNumber;
    const char* reason;
  };
  for (const Case& c : {Case{"unplugged", 25, "cannot be opened: No such file or directory"},
                        Case{"nobody reads", 24, "has no reader"}}) {
    SCOPED_TRACE(c.what);
    TempDir dev;
    const fs::path lp = dev / "lp0";
    const bool fifo = c.errorNumber == 24;
    if (fifo) {
      ASSERT_EQ(::mkfifo(lp.c_str(), 0600), 0);
    }
    DevicePrinter printer(lp, 300ms);
    RealPrinterRun run(printer);
    run.start();
    Scenario& s = run.s;
    ASSERT_TRUE(s.shows("PRINTER PROBLEM")) << "not the fatal screen: " << s.row(2);
    EXPECT_EQ(s.speaker().tones(), sirenTones());
    EXPECT_TRUE(s.shows(std::string("/lp0 ") + c.reason)) << s.row(15);
    EXPECT_EQ(s.attr(15, 40), makeAttr(0, 4));

    int reader = -1;
    if (fifo) {
      reader = ::open(lp.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    } else {
      std::ofstream{lp};  // plugged in again: a file stands for the device
    }
    s.press(keys::kEnter);
    ASSERT_TRUE(s.app().isLoaded(FormId::kOptions)) << s.row(2);
    EXPECT_FALSE(s.shows("PRINTER PROBLEM"));
    // The reason went with the box: the progress screen's row is blank again inside its frame.
    EXPECT_EQ(s.app().runtime.textScreen().text(15).substr(1, 78), std::string(78, ' '));
    EXPECT_EQ(s.app().runtime.textScreen().at(15, 40).attr, makeAttr(15, 1));
    std::string paper;
    if (fifo) {
      char buffer[65536];
      for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) paper.append(buffer, n);
      ::close(reader);
    } else {
      paper = readText(lp);
    }
    EXPECT_EQ(paper, testPrinterBytes());
    EXPECT_TRUE(run.noted("printed to the device " + lp.string()));
  }
}

}  // namespace
}  // namespace wayfarlex::testing
