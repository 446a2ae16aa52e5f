/*
 * Checks where data files are looked for: the order of the folders derived from the environment,
 * and which file is opened when several could match. The first test passes its variables in
 * through a lookup function instead of setting real ones; the second builds a temporary folder
 * tree and opens files through the file table.
 */
#include "platform/system/data_search_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/system/file_table.h"

namespace wayfarlex {
namespace {

namespace fs = std::filesystem;

EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  // The map is captured by copy because the returned function outlives the parameter. An unset
  // variable gives nullopt and an empty one an empty string, so the two stay distinct.
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DataSearchPath, GoesFromTheCurrentDirectoryToTheSystemFolders) {
  const struct {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<fs::path> tail;  // after ".", /opt/w/bin and /opt/w/bin/../share/wayfarlex
  } cases[] = {
      {"the XDG defaults",
       {{"HOME", "/home/ann"}},
       {"/home/ann/.local/share/wayfarlex", "/usr/local/share/wayfarlex", "/usr/share/wayfarlex"}},
      {"XDG folders set",
       {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}, {"XDG_DATA_DIRS", "/a:/b/c"}},
       {"/data/wayfarlex", "/a/wayfarlex", "/b/c/wayfarlex"}},
      {"relative and empty XDG entries ignored",
       {{"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "rel::/b"}},
       {"/b/wayfarlex"}},
      {"an empty XDG_DATA_DIRS is the default",
       {{"XDG_DATA_DIRS", ""}},
       {"/usr/local/share/wayfarlex", "/usr/share/wayfarlex"}},
  };
  // "rel::/b" splits into a relative entry, an empty one and /b, of which only /b counts. With
  // neither HOME nor an absolute XDG_DATA_HOME, no user folder appears in the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> expected = {".", "/opt/w/bin", "/opt/w/bin/../share/wayfarlex"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(dataSearchPath("/opt/w/bin", environmentOf(c.environment)), expected);
  }
  // Holds only while the test program is built under this name.
  EXPECT_TRUE(fs::exists(programFolder() / "wayfarlex_tests")) << programFolder();
}

// The first folder that holds the name (in any case) wins; a name found nowhere is an empty
// file; a file named outright wins over the search.
TEST(DataSearchPath, TheFileTableOpensTheFirstFolderThatHoldsTheFile) {
  char pattern[] = "/tmp/wayfarlex-search-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
  const fs::path root = mkdtemp(pattern);
  for (const char* folder : {"first", "second", "third"}) fs::create_directory(root / folder);
  // The sizes of 2, 3 and 4 bytes tell which file was opened.
  std::ofstream(root / "second" / "roamr.rl") << "22";
  std::ofstream(root / "third" / "ROAMR.RL") << "333";
  std::ofstream(root / "elsewhere.rl") << "4444";

  FileTable files;
  files.setSearchPath({root / "first", root / "second", root / "third"});
  EXPECT_EQ(files.openRandom(1, "ROAMR.RL", 1).lengthBytes(), 2U);
  EXPECT_FALSE(files.openRandom(2, "OTHER.RL", 1).exists());
  files.closeAll();
  files.setFileFor("ROAMR.RL", root / "elsewhere.rl");
  EXPECT_EQ(files.openRandom(1, "ROAMR.RL", 1).lengthBytes(), 4U);
  fs::remove_all(root);
}

}  // namespace
}  // namespace wayfarlex
