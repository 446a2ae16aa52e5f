/*
 * Writes files in a throwaway folder and checks what becomes of the target: its contents, its
 * permission bits and what is left beside it. Two tests go through one helper that opens, writes
 * and commits in a single call; the last holds the output object itself, so that it can let it die
 * without a commit. Folder listings are compared as whole sets, so a leftover temporary file fails
 * a test just as a lost entry does.
 */
#include "roamr-data/files/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// lstat does not follow links, so the bits are those of the entry itself. The mask drops the file
// type and keeps the permission, set-ID and sticky bits, so the result compares with a plain octal
// mode.
mode_t permissionsOf(const std::filesystem::path& file) {
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0);
  return info.st_mode & 07777;
}

void writeThrough(const std::filesystem::path& target, const std::string& bytes) {
  data::OutputFile out(target);
  out.write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  out.commit();
}

// Sets the umask for one test and puts the old one back.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

TEST(OutputFile, ANewFileGetsTheUmasksModeAndAnOldFileKeepsItsOwn) {
  TempDir dir;
  // Declared after the folder, so the old umask is back before the folder is removed. A new file
  // asked for with 0666 comes out as 0640 under 027.
  const Umask mask(027);
  writeThrough(dir / "new.RL", "x");
  EXPECT_EQ(permissionsOf(dir / "new.RL"), 0640u);
  // 0664 shows that a kept mode does not pass through the umask, which would turn it into 0640.
  for (const mode_t mode : {0400u, 0600u, 0664u}) {
    SCOPED_TRACE(mode);
    writeText(dir / "old.RL", "old");
    ::chmod((dir / "old.RL").c_str(), mode);
    writeThrough(dir / "old.RL", "new");
    EXPECT_EQ(readText(dir / "old.RL"), "new");
    EXPECT_EQ(permissionsOf(dir / "old.RL"), mode);
  }
}

// Writing the output replaces the target; only a regular file may be replaced. A link, a FIFO or
// a folder stays as it was, and nothing else is left in the folder.
TEST(OutputFile, RefusesToReplaceAnythingButARegularFile) {
  TempDir dir;
  writeText(dir / "real.RL", "real");
  std::filesystem::create_symlink(dir / "real.RL", dir / "link.RL");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.RL");
  ASSERT_EQ(::mkfifo((dir / "fifo.RL").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.RL");
  const std::pair<const char*, const char*> cases[] = {{"link.RL", "a symbolic link"},
                                                       {"dangling.RL", "a symbolic link"},
                                                       {"fifo.RL", "a FIFO"},
                                                       {"folder.RL", "a folder"}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    try {
      writeThrough(dir / name, "new");
      ADD_FAILURE() << "replaced";
    } catch (const data::OutputRefused& refused) {
      EXPECT_THAT(refused.what(), HasSubstr((dir / name).string() + " is " + kind +
                                            "; only a regular file is replaced"));
    }
  }
  EXPECT_EQ(readText(dir / "real.RL"), "real");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.RL"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.RL"));
  EXPECT_THAT(filesIn(dir.path()),
              UnorderedElementsAre("real.RL", "link.RL", "dangling.RL", "fifo.RL", "folder.RL"));
}

TEST(OutputFile, AnUncommittedFileLeavesNothingBehind) {
  TempDir dir;
  writeText(dir / "x.RL", "old");
  {
    // The inner scope ends the object's life without a commit, so the checks below see what its
    // destructor leaves.
    data::OutputFile out(dir / "x.RL");
    const uint8_t byte = 1;
    out.write(std::span(&byte, 1));
    // Without this check the test would also pass if no temporary file had been made at all.
    EXPECT_TRUE(std::filesystem::exists(out.temporaryPath()));
  }
  EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("x.RL"));
  EXPECT_EQ(readText(dir / "x.RL"), "old");
}

}  // namespace
}  // namespace wayfarlex::testing
