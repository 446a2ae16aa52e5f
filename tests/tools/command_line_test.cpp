/*
 * Runs the data tool inside the test process through data::runDataTool and checks its exit status,
 * standard output and standard error. Many tests walk a table of command words with the expected
 * outcome; others chain commands, so that a file from generate goes on to check, dump or build.
 * Status 0 is success, 1 a command that could not do its work, and 2 words that cannot be
 * understood or used. Tests that need files keep them in a TempDir of their own.
 */
#include "roamr-data/commands/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Both streams are caught in memory, apart from each other, since many tests check on which of the
// two a text lands. args holds the words after the tool's name; an empty vector is a call with no
// words at all.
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
      {"build", "in.csv", "-o", "X.RL", "--encoding=ebcdic"},
      {"build", "in.csv", "-o", "X.RL", "--encoding=latin1", "--encoding=utf-8"},
      {"check", "ROAMR.RL", "--encoding=latin1"},
      {"dump", "ROAMR.RL", "--sidecar"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 2);
    // Without a known command the message shows the tool's usage; otherwise it points to that
    // command's own --help. args.empty() must come first, since an empty vector has no args[0] to
    // read.
    EXPECT_THAT(r.err, HasSubstr(args.empty() || args[0] == "frobnicate"
                                     ? "usage: roamr-data build"
                                     : "roamr-data " + args[0] + " --help"));
  }
}

TEST(CommandLine, HelpGoesToStandardOutput) {
  const ToolRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("roamr-data import-imls [OPTION]... FILE... -o ROAMR.RL"));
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
  // A and B make the same request in different spellings, so equal files show that both were read
  // alike. C asks for another seed, which shows that the seed has an effect and that the equality
  // means something.
  ASSERT_EQ(run({"generate", "12", "-o", a, "--seed", "3"}).status, 0);
  ASSERT_EQ(run({"generate", "--output=" + b, "--seed=3", "12"}).status, 0);
  ASSERT_EQ(run({"generate", "-o" + c, "12", "--seed=4"}).status, 0);
  EXPECT_EQ(readText(a), readText(b));
  EXPECT_NE(readText(a), readText(c));
  const std::string csv = (dir / "in.csv").string();
  // The dump of A is built over C, which until now held the listings of seed 4. That C then equals
  // A shows that dump and build together lose nothing.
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
  // One line for the header and one for each of the 12 listings make 13.
  EXPECT_EQ(std::count(dumped.out.begin(), dumped.out.end(), '\n'), 13);
}

// -q leaves nothing but errors, on every command: a command that ends well says nothing, one
// that fails says all it would have said.
TEST(CommandLine, QuietLeavesOnlyTheErrors) {
  TempDir dir;
  const std::string good = (dir / "GOOD.RL").string();
  const std::string small = (dir / "SMALL.RL").string();
  // This run without -q shows that generate does speak when it succeeds, and on standard error;
  // otherwise the silence expected below would prove little.
  ToolRun loud = run({"generate", "1500", "-o", good});
  ASSERT_EQ(loud.status, 0);
  EXPECT_THAT(loud.err, HasSubstr(": 1,500 listings\n"));
  // The first three blocks hold three listings, as the messages expected below say. That is fewer
  // than the ten the program needs, so check must fail on this file.
  writeText(small, readText(good).substr(0, 3 * kBlockSize));
  // A column build ignores, with a warning.
  std::string extra = kCsvHeader.substr(0, kCsvHeader.size() - 1) + ",colour\n";
  // The header gave up its newline to take one more name. Each row gets a value for it too, so
  // that the rows still match the header.
  std::istringstream rows(fillerRows());
  for (std::string row; std::getline(rows, row);) extra += row + ",red\n";
  writeText(dir / "extra.csv", extra);
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;  // a text of what a failure shows; empty: nothing at all
  };
  const std::string built = (dir / "BUILT.RL").string();
  const Case cases[] = {
      {{"generate", "1500", "-q", "-o", good}, 0, ""},
      {{"check", "--quiet", good}, 0, ""},
      {{"index", good, "-q"}, 0, ""},
      {{"build", "-q", (dir / "extra.csv").string(), "-o", built}, 0, ""},
      {{"find", "-q", "--count", "--in=nowhere at all", "--data=" + good},
       2,
       "is no geography entry"},
      {{"check", "-q", good, small}, 1, small + ": 3 listings: the program takes"},
      {{"generate", "3", "-q", "-o", built}, 1, "3 listings: the program takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const ToolRun r = run(c.words);
    EXPECT_EQ(r.status, c.status);
    // Silence needs a branch of its own, since HasSubstr of an empty string matches any output.
    // For a failing check -q the fault is looked for on standard error, although check without -q
    // reports it on standard output.
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_THAT(r.err, HasSubstr(c.err));
    }
  }
  // The same build without -q does name the column, so its silence above comes from -q and not
  // from a lack of anything to say.
  EXPECT_THAT(run({"build", (dir / "extra.csv").string(), "-o", built}).err, HasSubstr("colour"));
}

// A data file is read by number and has its sidecar beside it: it cannot be written to standard
// output, nor indexed from standard input.
TEST(CommandLine, ADataFileIsNoStandardStream) {
  TempDir dir;
  const std::string csv = (dir / "in.csv").string();
  writeText(csv, kCsvHeader + fillerRows());
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"generate", "12", "-o", "-"}, "-o -: a data file cannot go to standard output"},
      {{"build", csv, "-o", "-"}, "-o -: a data file cannot go to standard output"},
      {{"import-osm", csv, "--output=-"}, "-o -: a data file cannot go to standard output"},
      {{"index", "-"}, "-: index writes the sidecar beside the data file"},
  };
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const ToolRun r = run(words);
    // The status is 1 and not 2: the words follow the usage, and it is the command that refuses
    // the dash.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, ::testing::StartsWith("roamr-data: " + message));
  }
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"in.csv"});
}

// -- ends the options, so that an operand may start with a dash.
TEST(CommandLine, TheDoubleDashEndsTheOptions) {
  TempDir dir;
  const std::filesystem::path odd = dir / "-odd.RL";
  ASSERT_EQ(run({"generate", "-o", odd.string(), "--", "12"}).status, 0);
  // The operand must begin with a dash, which a full path does not, so the test steps into the
  // folder and uses the bare name. The working directory belongs to the whole process and has to
  // be put back. The checks in between are therefore EXPECT: a failing ASSERT would return at once
  // and leave later tests in the wrong folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const ToolRun checked = run({"check", "--", "-odd.RL"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_THAT(checked.out, HasSubstr("-odd.RL: 12 listings, no problems"));
  // Without -- the same word is read as options, a fault of usage even though the file exists.
  EXPECT_EQ(run({"check", "-odd.RL"}).status, 2);
  std::filesystem::current_path(before);
}

// check takes several files: each is reported under its own name, and the status fails when one
// of them fails.
TEST(CommandLine, CheckTakesSeveralFiles) {
  TempDir dir;
  const std::string good = (dir / "GOOD.RL").string();
  const std::string small = (dir / "SMALL.RL").string();
  ASSERT_EQ(run({"generate", "12", "-o", good}).status, 0);
  writeText(small, readText(good).substr(0, 3 * kBlockSize));
  const ToolRun both = run({"check", good, good});
  EXPECT_EQ(both.status, 0);
  // A file named twice is reported twice, and each report takes two lines, hence 4.
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 4) << both.out;
  const ToolRun mixed = run({"check", good, small});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_THAT(mixed.out, HasSubstr("roamr-data: " + good + ": 12 listings, no problems\n"));
  EXPECT_THAT(mixed.out, HasSubstr("roamr-data: " + small + ": 3 listings: the program takes"));
}

// Every command that writes a data file refuses one the program would take for a missing file,
// says how many listings it would have held, and leaves the old file and nothing else.
TEST(CommandLine, EveryCommandThatWritesAFileRefusesFewerThanTenListings) {
  TempDir dir;
  std::string rows = kCsvHeader;
  // Nine copies of the first filler row, each cut just after its newline. Equal rows are counted
  // one by one, as the 9 listings expected below show.
  for (int n = 0; n < 9; ++n) rows += fillerRows().substr(0, fillerRows().find('\n') + 1);
  writeText(dir / "nine.csv", rows);
  // The header and the first three institutions of the museum fixture.
  std::istringstream fixture(readText(std::filesystem::path(WAYFARLEX_SOURCE_DIR) /
                                      "tests/tools/fixtures/imls_small.csv"));
  std::string museums;
  std::string line;
  for (int n = 0; n < 4 && std::getline(fixture, line); ++n) museums += line + "\n";
  writeText(dir / "three.csv", museums);
  const std::string target = (dir / "ROAMR.RL").string();
  struct Case {
    std::vector<std::string> words;
    std::string count;
  };
  const Case cases[] = {
      {{"generate", "9", "-o", target}, "9 listings"},
      {{"build", (dir / "nine.csv").string(), "-o", target}, "9 listings"},
      {{"import-imls", (dir / "three.csv").string(), "-o", target}, "3 listings"},
  };
  // The target starts with text that no command would write, so any write to it would show.
  writeText(target, "the old file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    const ToolRun r = run(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("roamr-data: " + target + ": " + c.count +
                                 ": the program takes a file of fewer than 10 for a missing data "
                                 "file; add listings, " +
                                 target + " not written\n"));
    EXPECT_EQ(readText(target), "the old file");
    // A temporary file left behind by a refused write would appear in this list. Sorting frees the
    // comparison from the order in which the names come; capitals sort before small letters.
    std::vector<std::string> files = filesIn(dir.path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"ROAMR.RL", "nine.csv", "three.csv"}));
  }
}

// Each message starts with the tool's name and names the file it is about.
TEST(CommandLine, EveryMessageStartsWithTheToolAndNamesTheFile) {
  TempDir dir;
  const std::string folder = dir.path().string();
  const std::string missing = (dir / "missing.csv").string();
  const std::string out = (dir / "X.RL").string();
  // More faulty rows than are shown one by one.
  std::string faulty = kCsvHeader;
  // SHOPPING takes the place of the first four characters of the filler row, which makes each row
  // faulty. Of the 150 problems 100 are shown one by one, leaving the 50 that the last check of
  // this test expects.
  for (int n = 0; n < 150; ++n) faulty += "SHOPPING" + fillerRows().substr(4, 74) + "\n";
  writeText(dir / "faulty.csv", faulty);
  const std::vector<std::vector<std::string>> cases = {
      {"build", folder, "-o", out},
      {"build", missing, "-o", out},
      {"build", (dir / "faulty.csv").string(), "-o", out},
      {"check", folder},
      {"dump", folder},
      {"index", folder},
      {"import-imls", folder, "-o", out},
      {"import-imls", missing, "-o", out},
      {"generate", "3", "-o", out},
      {"generate", "12", "-o", folder},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const ToolRun r = run(words);
    EXPECT_EQ(r.status, 1);
    // check reports its faults on standard output, so both streams are joined and held to the same
    // rule.
    const std::string messages = r.err + r.out;
    // Without any message the loop below would pass having checked nothing.
    ASSERT_FALSE(messages.empty());
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
      // The folder's path also begins the path of each file in it, so one prefix fits messages
      // about the folder and about a file inside.
      EXPECT_THAT(line, ::testing::StartsWith("roamr-data: " + folder));
    }
  }
  EXPECT_THAT(run({"check", folder}).out, HasSubstr(folder + ": cannot read: it is a folder"));
  EXPECT_THAT(run({"build", (dir / "faulty.csv").string(), "-o", out}).err,
              HasSubstr("faulty.csv: ... and 50 more\n"));
}

}  // namespace
}  // namespace wayfarlex::testing
