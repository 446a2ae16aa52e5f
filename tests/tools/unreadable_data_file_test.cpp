#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// index, check and dump name what a FIFO or a device given as the data file is, instead of the
// run time's words for the error.
TEST(UnreadableDataFile, AFifoOrADeviceIsNamedAsWhatItIs) {
  TempDir dir;
  const std::filesystem::path fifo = dir / "ROAMR.RL";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing, so that a reader that opened it would not wait.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  using Command = std::function<int(const std::filesystem::path&, std::ostream& report)>;
  const std::vector<std::pair<std::string, Command>> commands = {
      {"index",
       [](const auto& file, std::ostream& report) { return data::indexCommand(file, report); }},
      {"check",
       [](const auto& file, std::ostream& report) { return data::checkCommand(file, report); }},
      {"dump", [](const auto& file, std::ostream& report) {
         std::ostringstream out;
         return data::dumpCommand(file, out, report);
       }}};
  const std::vector<std::pair<std::filesystem::path, std::string>> files = {
      {fifo, "a FIFO"}, {"/dev/null", "a device"}};
  for (const auto& [name, command] : commands) {
    for (const auto& [file, kind] : files) {
      std::ostringstream report;
      EXPECT_EQ(command(file, report), 1) << name << " " << file;
      EXPECT_THAT(report.str(),
                  HasSubstr(file.string() + ": cannot read: it is " + kind + ", not a data file\n"))
          << name;
    }
  }
  ::close(held);
}

}  // namespace
}  // namespace wayfarlex::testing
