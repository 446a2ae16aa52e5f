#include "roamr-data/files/listing_file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "listing/listing_index.h"
#include "roamr-data/commands/command_line.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// Runs the tool inside the test process. What it prints as normal output is dropped; err is
// overwritten with the error text, on success as well as on failure.
int runTool(const std::vector<std::string>& words, std::string& err) {
  std::ostringstream out;
  std::ostringstream errors;
  const int status = data::runDataTool(words, out, errors);
  err = errors.str();
  return status;
}

std::vector<std::string> sortedFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names = filesIn(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The data file and its sidecar are replaced together or not at all: a sidecar path that holds
// something other than a regular file stops every writing command before the data file is
// touched, and no temporary file is left.
TEST(ListingFileWriter, ASidecarPathThatCannotBeReplacedLeavesTheDataFileAlone) {
  TempDir dir;
  std::string csv = kCsvHeader + fillerRows();
  writeText(dir / "in.csv", csv);
  const std::string target = (dir / "ROAMR.RL").string();
  const std::filesystem::path sidecar = dir / "ROAMR.RLX";
  const std::vector<std::vector<std::string>> commands = {
      {"build", (dir / "in.csv").string(), "-o", target},
      {"generate", "20", "-o", target},
      {"import-imls",
       (std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures/imls_small.csv")
           .string(),
       "-o", target},
  };
  struct Blocker {
    std::string kind;
    void (*make)(const std::filesystem::path&);
  };
  const Blocker blockers[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a symbolic link",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("elsewhere", p); }},
  };
  for (const Blocker& blocker : blockers) {
    for (const auto& words : commands) {
      SCOPED_TRACE(blocker.kind + " for " + words.front());
      writeText(target, "the old file");
      // An ASSERT that fails in one of these functions ends only that function, so the round would
      // go on without its block.
      blocker.make(sidecar);
      std::string err;
      EXPECT_EQ(runTool(words, err), 1);
      EXPECT_THAT(err, HasSubstr("roamr-data: " + sidecar.string() + " is " + blocker.kind +
                                 "; only a regular file is replaced"));
      EXPECT_EQ(readText(target), "the old file");
      EXPECT_EQ(sortedFilesIn(dir.path()),
                (std::vector<std::string>{"ROAMR.RL", "ROAMR.RLX", "in.csv"}));
      // Takes away the entry itself, a link without following it, so that the next round can
      // create its own at the same path.
      std::filesystem::remove(sidecar);
    }
  }
}

// What is put in place is a pair: the sidecar matches the file it came with.
TEST(ListingFileWriter, WritesTheFileAndAMatchingSidecar) {
  TempDir dir;
  const std::filesystem::path target = dir / "other.rl";
  writeText(dir / "other.rlx", "an old sidecar");
  {
    // The writer's scope ends before the folder is listed, so the list shows what is left once its
    // destructor has run.
    data::ListingFileWriter writer(target);
    for (const FixtureListing& listing : numberedListings(12)) writer.write(encodeListing(listing));
    std::ostringstream err;
    ASSERT_TRUE(writer.commit(err)) << err.str();
    EXPECT_EQ(err.str(), "roamr-data: " + target.string() + ": 12 listings\n");
  }
  EXPECT_EQ(std::filesystem::file_size(target), 12u * kBlockSize);
  EXPECT_EQ(sidecarStatus(target), SidecarStatus::kMatches);
  EXPECT_EQ(sortedFilesIn(dir.path()), (std::vector<std::string>{"other.rl", "other.rlx"}));
}

// A writer given up before it commits (a build that fails on its input), or one whose commit is
// refused, leaves the old pair as it was and none of its temporary files (the file and the
// sidecar; the sidecar's scratch file of names has no name).
TEST(ListingFileWriter, AWriterThatDoesNotCommitLeavesTheOldPairAndNothingElse) {
  TempDir dir;
  const std::filesystem::path target = dir / "ROAMR.RL";
  writeText(target, "the old file");
  writeText(dir / "ROAMR.RLX", "the old sidecar");
  struct Case {
    std::string what;
    int listings;
    bool commit;
  };
  for (const Case& c : {Case{"given up", 5000, false}, Case{"too few to commit", 3, true}}) {
    SCOPED_TRACE(c.what);
    {
      data::ListingFileWriter writer(target);
      const std::vector<FixtureListing> listings = numberedListings(c.listings);
      for (const FixtureListing& listing : listings) writer.write(encodeListing(listing));
      writer.rewrite(1, encodeListing(listings[0]));
      EXPECT_EQ(sortedFilesIn(dir.path()).size(), 4U) << "the two temporary files";
      if (c.commit) {
        std::ostringstream err;
        EXPECT_FALSE(writer.commit(err));
      }
    }
    EXPECT_EQ(readText(target), "the old file");
    EXPECT_EQ(readText(dir / "ROAMR.RLX"), "the old sidecar");
    EXPECT_EQ(sortedFilesIn(dir.path()), (std::vector<std::string>{"ROAMR.RL", "ROAMR.RLX"}));
  }
}

}  // namespace
}  // namespace wayfarlex::testing
