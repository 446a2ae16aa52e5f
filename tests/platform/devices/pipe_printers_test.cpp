// The device and file printers on a FIFO, as a pipe printer or a file that is not one: a pipe
// nobody reads, a reader that takes nothing, a reader that goes away; and what a file printer
// refuses to write into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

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

struct Outcome {
  int number = 0;  // 0: printed
  std::string reason;
};

// Prints `statement`; a printer that has not answered after a few seconds is hung: a reader is
// opened to set it free, and the outcome is -1.
Outcome printWithin(Printer& printer, const std::string& statement, const fs::path& fifo) {
  auto attempt = std::async(std::launch::async, [&]() -> Outcome {
    try {
      printer.print(statement);
    } catch (const RuntimeError& error) {
      return {error.number(), error.reason()};
    }
    return {};
  });
  if (attempt.wait_for(5s) == std::future_status::ready) return attempt.get();
  const int freeing = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  attempt.wait();
  if (freeing >= 0) ::close(freeing);
  return {-1, "hung"};
}

// A reader of the FIFO, opened without waiting for a writer.
class Reader {
 public:
  explicit Reader(const fs::path& fifo) : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {}
  ~Reader() { close(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool open() const { return fd_ >= 0; }
  // Takes up to `most` bytes of what is waiting.
  std::string take(size_t most = SIZE_MAX) {
    std::string got;
    char buffer[65536];
    while (got.size() < most) {
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, most - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Goes away, and says how many bytes were left unread in the pipe (lost with it).
  size_t close() {
    if (fd_ < 0) return 0;
    int waiting = 0;
    ::ioctl(fd_, FIONREAD, &waiting);
    ::close(fd_);
    fd_ = -1;
    return static_cast<size_t>(waiting);
  }

 private:
  int fd_;
};

std::string longStatement(size_t size) {
  std::string statement;
  for (int i = 0; statement.size() < size; ++i) statement += "line " + std::to_string(i) + "\r\n";
  return statement;
}

using PrinterMaker = std::function<std::unique_ptr<Printer>(const fs::path&)>;
struct Kind {
  const char* name;
  PrinterMaker make;
};
const Kind kKinds[] = {
    {"device", [](const fs::path& p) { return std::make_unique<DevicePrinter>(p, 100ms); }},
    {"file", [](const fs::path& p) { return std::make_unique<FilePrinter>(p, 100ms); }},
};

TEST(PipePrinters, AFifoNobodyReadsIsATimeoutAndAReaderThatComesGetsTheStatement) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const fs::path fifo = dir.path() / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::unique_ptr<Printer> printer = kind.make(fifo);
    printer->beginReport();
    const Outcome none = printWithin(*printer, "A LINE\r\n", fifo);
    EXPECT_EQ(none.number, err::kDeviceTimeout) << "never a hang, never the fatal 57";
    EXPECT_EQ(none.reason, fifo.string() + " has no reader");

    Reader reader(fifo);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(printWithin(*printer, "A LINE\r\n", fifo).number, 0);
    printer->endReport();
    EXPECT_EQ(reader.take(), "A LINE\r\n");
  }
}

// SIGPIPE would end the program: a reader gone is a device fault, the rest goes to the next one.
TEST(PipePrinters, AReaderThatGoesAwayIsADeviceFaultAndTheRestGoesToTheNextReader) {
  const std::string statement = longStatement(150000);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const fs::path fifo = dir.path() / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::unique_ptr<Printer> printer = kind.make(fifo);
    printer->beginReport();
    auto first = std::make_unique<Reader>(fifo);
    ASSERT_TRUE(first->open());
    EXPECT_EQ(printWithin(*printer, statement, fifo).number, err::kDeviceTimeout) << "pipe full";
    std::string paper = first->take(10000);
    const size_t lost = first->close();
    first.reset();

    const Outcome gone = printWithin(*printer, statement, fifo);
    EXPECT_EQ(gone.number, err::kDeviceFault);
    EXPECT_EQ(gone.reason, "the reader of " + fifo.string() + " went away");
    EXPECT_EQ(printWithin(*printer, statement, fifo).number, err::kDeviceTimeout) << "none back";

    Reader next(fifo);
    ASSERT_TRUE(next.open());
    Outcome outcome;
    while ((outcome = printWithin(*printer, statement, fifo)).number == err::kDeviceTimeout) {
      paper += next.take();
    }
    EXPECT_EQ(outcome.number, 0);
    printer->endReport();
    paper += next.take();
    // What the first reader left in the pipe went with it; nothing else is missing or doubled.
    EXPECT_EQ(paper, statement.substr(0, 10000) + statement.substr(10000 + lost));
  }
}

// Random readers: each stalls, reads a little or a lot, goes away (what it left in the pipe going
// with it) or comes, between statements now and then and after every fault, which the report
// answers as the printer box does: the same statement again. Every fault is a timeout or a device
// fault, and the paper is the report less exactly what the readers that went away left unread.
TEST(PipePrinters, RandomReadersNeverLoseOrRepeatAByteBeyondWhatAGoneReaderHeld) {
  std::vector<std::string> report;
  report.reserve(4000);
  for (int i = 0; i < 4000; ++i) report.push_back("    listing line " + std::to_string(i) + "\r\n");
  std::string whole;
  for (const std::string& s : report) whole += s;
  const std::function<std::unique_ptr<Printer>(const fs::path&)> kinds[] = {
      [](const fs::path& p) { return std::make_unique<DevicePrinter>(p, 5ms); },
      [](const fs::path& p) { return std::make_unique<FilePrinter>(p, 5ms); },
  };
  int faults = 0;
  for (const auto& make : kinds) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      std::mt19937 random(seed);
      TempDir dir;
      const fs::path fifo = dir.path() / "lp";
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      const std::unique_ptr<Printer> printer = make(fifo);
      auto reader = std::make_unique<Reader>(fifo);
      size_t consumed = 0;  // bytes of the report read or lost
      const auto take = [&](size_t most) {
        if (!reader) return;
        const std::string got = reader->take(most);
        EXPECT_EQ(got, whole.substr(consumed, got.size())) << "at byte " << consumed;
        consumed += got.size();
      };
      // The user at the printer: a reader that reads, one that stalls, one that goes, one that
      // comes.
      const auto act = [&] {
        switch (random() % 5) {
          case 0:
            take(random() % 70000);
            break;
          case 1:
            break;
          case 2:
            if (reader) consumed += reader->close();
            reader.reset();
            break;
          default:
            if (!reader) reader = std::make_unique<Reader>(fifo);
            take(random() % 2 == 0 ? SIZE_MAX : random() % 20000);
            break;
        }
      };
      printer->beginReport();
      for (const std::string& statement : report) {
        for (int tries = 0;; ++tries) {
          ASSERT_LT(tries, 200);
          try {
            printer->print(statement);
            break;
          } catch (const RuntimeError& error) {
            ASSERT_TRUE(error.number() == err::kDeviceTimeout ||
                        error.number() == err::kDeviceFault)
                << error.number();
            ++faults;
          }
          act();
        }
        if (random() % 100 == 0) act();
      }
      printer->endReport();
      take(SIZE_MAX);
      EXPECT_EQ(consumed, whole.size());
    }
  }
  EXPECT_GT(faults, 200) << "the readers hardly tried the printers";
}

// A file printer writes only into a regular file (or a FIFO); a link, a folder or a device at the
// path is refused with its reason, and nothing is written through it.
TEST(FilePrinter, RefusesALinkAFolderOrADeviceAndSaysWhich) {
  TempDir dir;
  const fs::path victim = dir.path() / "victim.txt";
  std::ofstream(victim) << "keep me\n";
  fs::create_symlink(victim, dir.path() / "link.prn");
  fs::create_symlink(dir.path() / "nowhere.txt", dir.path() / "dangling.prn");
  fs::create_directory(dir.path() / "folder.prn");
  const struct {
    fs::path path;
    const char* kind;
  } cases[] = {{dir.path() / "link.prn", "a symbolic link"},
               {dir.path() / "dangling.prn", "a symbolic link"},
               {dir.path() / "folder.prn", "a folder"},
               {"/dev/null", "a device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    FilePrinter printer(c.path);
    printer.beginReport();
    const Outcome refused = printWithin(printer, "A LINE\r\n", c.path);
    EXPECT_EQ(refused.number, err::kDeviceFault);
    EXPECT_EQ(refused.reason, c.path.string() + " is " + c.kind + ", not a file");
    printer.abandonReport();
  }
  EXPECT_EQ(readText(victim), "keep me\n");
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere.txt"));

  // A new file: 0666 less the umask.
  const mode_t mask = ::umask(027);
  FilePrinter fresh(dir.path() / "ROAMR.PRN");
  fresh.beginReport();
  fresh.print("A LINE\r\n");
  fresh.endReport();
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "ROAMR.PRN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
}

}  // namespace
}  // namespace wayfarlex
