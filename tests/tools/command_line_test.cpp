#include "roamr-data/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "wayfarlex_version.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = data::runDataTool(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, BadUsageShowsTheUsageAndExitsTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"build", "in.csv"},
      {"build", "in.csv", "-o"},
      {"build", "a.csv", "b.csv", "-o", "X.RL"},
      {"build", "in.csv", "-o", "X.RL", "-o", "Y.RL"},
      {"dump"},
      {"dump", "ROAMR.RL", "-o", "x.csv"},
      {"check", "ROAMR.RL", "--verbose"},
      {"import-imls", "-o", "X.RL"},
      {"generate", "ten", "-o", "X.RL"},
      {"generate", "-5", "-o", "X.RL"},
      {"generate", "10", "-o", "X.RL", "--seed", "x"},
      {"generate", "10"},
      {"generate", "10", "--output"},
      {"check", "--output=X.RL", "ROAMR.RL"},
      {"dump", "ROAMR.RL", "--seed=3"},
      {"build", "in.csv", "--output=X.RL", "--output=Y.RL"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("usage: roamr-data build"));
  }
}

TEST(CommandLine, HelpGoesToStandardOutput) {
  const ToolRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("roamr-data import-imls FILE... -o ROAMR.RL"));
}

TEST(CommandLine, EachCommandHasItsHelpAndTheToolItsVersion) {
  for (const std::string command : {"build", "dump", "check", "import-imls", "generate"}) {
    SCOPED_TRACE(command);
    const ToolRun r = run({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::StartsWith("usage: roamr-data " + command));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run({command, "-h"}).out, r.out);
  }
  for (const std::string flag : {"--version", "-V"}) {
    const ToolRun r = run({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "roamr-data (Wayfarlex) " + std::string(kVersion) + "\n");
  }
}

// --output=FILE and -o FILE, --seed=N and --seed N, options before or after the operands.
TEST(CommandLine, OptionsTakeTheirValueEitherWay) {
  TempDir dir;
  const std::string a = (dir / "A.RL").string();
  const std::string b = (dir / "B.RL").string();
  const std::string c = (dir / "C.RL").string();
  ASSERT_EQ(run({"generate", "12", "-o", a, "--seed", "3"}).status, 0);
  ASSERT_EQ(run({"generate", "--output=" + b, "--seed=3", "12"}).status, 0);
  ASSERT_EQ(run({"generate", "-o" + c, "12", "--seed=4"}).status, 0);
  EXPECT_EQ(readText(a), readText(b));
  EXPECT_NE(readText(a), readText(c));
  const std::string csv = (dir / "in.csv").string();
  writeText(csv, run({"dump", a}).out);
  ASSERT_EQ(run({"build", "--output=" + c, csv}).status, 0);
  EXPECT_EQ(readText(c), readText(a));
}

TEST(CommandLine, GenerateThenCheckThenDump) {
  TempDir dir;
  const std::string file = (dir / "ROAMR.RL").string();
  EXPECT_EQ(run({"generate", "12", "-o", file, "--seed", "3"}).status, 0);
  const ToolRun checked = run({"check", file});
  EXPECT_EQ(checked.status, 0);
  EXPECT_THAT(checked.out, HasSubstr("12 listings, no problems"));
  const ToolRun dumped = run({"dump", file});
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(std::count(dumped.out.begin(), dumped.out.end(), '\n'), 13);
}

}  // namespace
}  // namespace wayfarlex::testing
