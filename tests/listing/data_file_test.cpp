#include "listing/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/listing_fixture.h"

namespace wayfarlex {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr std::string_view kLead =
    "no listing file was found; ROAMR.RL (its name in any case) was looked for in:";
constexpr std::string_view kHint = "\nName the file with --data=FILE or ROAMR_DATA=FILE.";

// The note once a search has opened the data file from `files` and read nothing.
std::string noteAfterOpening(FileTable& files) {
  const RandomFile& file = openDataFile(files);
  std::string note = noDataFileNote(files, file, 0);
  files.closeAll();
  return note;
}

// Runs the test in a folder of its own (the build folder holds a ROAMR.RL), and back.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

TEST(NoDataFileNote, NamesEveryFolderSearchedOnceAndAbsolute) {
  const TempDir dir;
  fs::create_directory(dir / "cwd");
  const InFolder inCwd(dir / "cwd");
  const fs::path cwd = fs::current_path();
  FileTable files;
  // The program's own folder as /proc gives it, its share folder with "..", a folder written
  // with a slash at its end, and the current directory a second time.
  files.setSearchPath({".", dir.path() / "bin", dir.path() / "bin" / ".." / "share" / "wayfarlex",
                       dir.path().string() + "/data/", cwd});
  EXPECT_EQ(noteAfterOpening(files), std::string(kLead) + "\n  " + cwd.string() + "\n  " +
                                         (dir.path() / "bin").string() + "\n  " +
                                         (dir.path() / "share" / "wayfarlex").string() + "\n  " +
                                         (dir.path() / "data").string() + std::string(kHint));
}

TEST(NoDataFileNote, AFileNamedOutrightThatWentAwayIsNamed) {
  const TempDir dir;
  FileTable files(dir.path());
  files.setFileFor(kDataFileName, dir / "gone.rl");
  EXPECT_EQ(noteAfterOpening(files),
            "the listing file " + (dir / "gone.rl").string() + " is no longer there");
}

}  // namespace
}  // namespace wayfarlex
