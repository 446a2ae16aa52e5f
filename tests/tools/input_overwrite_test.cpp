/*
 * Checks that a command refuses to write over a file it reads. A parameterized test runs the tool
 * on a prepared folder with an output that clashes with an input, and then compares the folder
 * with its state before the run. A clash can be by the same path, by another path or hard link to
 * the same file, or through the sidecar that belongs to a data file. The last test calls the path
 * check directly for outputs that do not clash and for one that does.
 */
#include "roamr-data/files/input_overwrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/commands/command_line.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// Every file of a folder with its bytes: what a refused command must leave as it was.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : filesIn(folder)) files[name] = readText(folder / name);
  return files;
}

struct OverwriteCase {
  std::string what;
  std::vector<std::string> words;           // file names are in the test's folder
  std::optional<std::string> dataVariable;  // ROAMR_DATA, for find
};

// GoogleTest finds this by argument lookup and uses it to print the parameter. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const OverwriteCase& test, std::ostream* out) { *out << test.what; }

// A data file with its sidecar, the CSV it was built from, an extract, a file that is the CSV
// under a second name, and a CSV named as ROAMR.RL's sidecar would be.
class OutputThatIsAnInput : public ::testing::TestWithParam<OverwriteCase> {
 protected:
  // Runs anew for each case, so a case that did change a file could not affect the next. The order
  // matters: the CSV has to exist before it can be built from or linked to.
  void SetUp() override {
    writeText(dir_ / "x.csv", kCsvHeader + fillerRows());
    ASSERT_EQ(buildFrom(dir_ / "x.csv", dir_ / "ROAMR.RL").status, 0);
    // A hard link gives one file two unrelated names, so comparing paths as text cannot find this
    // clash.
    std::filesystem::create_hard_link(dir_ / "x.csv", dir_ / "same.csv");
    writeText(dir_ / "b.osm", "<osm version=\"0.6\"></osm>\n");
    // There is no OTHER.RL yet. A build that writes one would also write OTHER.RLX, and so replace
    // this CSV.
    writeText(dir_ / "OTHER.RLX", kCsvHeader + fillerRows());
  }
  TempDir dir_;
};

TEST_P(OutputThatIsAnInput, IsRefusedBeforeAnythingIsReadAndNothingChanges) {
  const OverwriteCase& test = GetParam();
  std::vector<std::string> words;
  for (const std::string& word : test.words) {
    // The prefix has 7 characters, so "--data=ROAMR.RL" keeps its prefix and has the rest placed
    // in the test's folder.
    if (word.starts_with("--data=")) {
      words.push_back("--data=" + (dir_ / word.substr(7)).string());
      continue;
    }
    // A word that is neither an option nor one of these four commands is taken for a file name. A
    // case that uses another command has to add it here, or its name would be turned into a path.
    const bool isFile = !word.starts_with("-") && word != "build" && word != "find" &&
                        word != "import-osm" && word != "import-imls";
    words.push_back(isFile ? (dir_ / word).string() : word);
  }
  const std::string data = (dir_ / test.dataVariable.value_or("")).string();
  // Answers for ROAMR_DATA only when the case sets it, so the real environment of the test run has
  // no influence.
  const EnvironmentLookup environment = [&](std::string_view name) -> std::optional<std::string> {
    if (name == "ROAMR_DATA" && test.dataVariable) return data;
    return std::nullopt;
  };
  // Taken after the set-up and before the run, with names as well as bytes, so a file added or
  // removed shows up too.
  const std::map<std::string, std::string> before = folderBytes(dir_.path());
  std::ostringstream out;
  std::ostringstream err;
  const int status = data::runDataTool(words, out, err, environment);
  // Status 2 sets the refusal apart from an input that fails while being built, which gives 1.
  EXPECT_EQ(status, 2) << test.what << ": " << err.str();
  EXPECT_THAT(err.str(), HasSubstr("would replace")) << test.what;
  // Compared whole, not printed: the files are binary and long.
  EXPECT_TRUE(folderBytes(dir_.path()) == before) << test.what << ": a file changed";
}

// The path with .. goes through a folder that the set-up does not create, so the match cannot
// depend on that folder existing. The import-osm case with two inputs shows that later inputs are
// compared as well, and that the refusal comes before x.csv could be rejected as no extract. The
// ROAMR_DATA case names no data file among its words, so the clash is with the file found through
// the variable.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputThatIsAnInput,
    ::testing::Values(
        OverwriteCase{"build onto its CSV", {"build", "x.csv", "-o", "x.csv"}, {}},
        OverwriteCase{
            "build onto its CSV under another name", {"build", "same.csv", "-o", "x.csv"}, {}},
        OverwriteCase{
            "build onto its CSV by a path with ..", {"build", "x.csv", "-o", "sub/../x.csv"}, {}},
        OverwriteCase{"build whose new output's sidecar is the CSV",
                      {"build", "OTHER.RLX", "-o", "OTHER.RL"},
                      {}},
        OverwriteCase{"build onto the sidecar of a data file it reads",
                      {"build", "ROAMR.RL", "-o", "ROAMR.RLX"},
                      {}},
        OverwriteCase{"import-osm onto its extract", {"import-osm", "b.osm", "-o", "b.osm"}, {}},
        OverwriteCase{"import-osm onto its second extract",
                      {"import-osm", "x.csv", "b.osm", "-o", "b.osm"},
                      {}},
        OverwriteCase{"import-imls onto its CSV", {"import-imls", "x.csv", "-o", "same.csv"}, {}},
        OverwriteCase{
            "find onto its data file", {"find", "--in=all", "-o", "ROAMR.RL", "ROAMR.RL"}, {}},
        OverwriteCase{
            "find onto the sidecar of --data", {"find", "--data=ROAMR.RL", "-o", "ROAMR.RLX"}, {}},
        OverwriteCase{"find onto the data file of ROAMR_DATA",
                      {"find", "--format=jsonl", "-o", "ROAMR.RL"},
                      "ROAMR.RL"}));

TEST(OverwrittenInput, ADifferentFileIsNoneOfTheInputs) {
  TempDir dir;
  writeText(dir / "x.csv", "a\n");
  const std::vector<std::filesystem::path> inputs = {dir / "x.csv"};
  // Neither x.RL nor its sidecar exists at this point, so the check must cope with output paths
  // that are not there yet.
  EXPECT_EQ(data::overwrittenInput(dir / "x.RL", inputs, data::OutputSidecar::kWritten),
            std::nullopt);
  // find writes no sidecar: x.RLX beside its output is no concern of it.
  writeText(dir / "x.RLX", "a\n");
  const std::vector<std::filesystem::path> sidecarInput = {dir / "x.RLX"};
  EXPECT_EQ(data::overwrittenInput(dir / "x.RL", sidecarInput, data::OutputSidecar::kNone),
            std::nullopt);
  // The same output and input as just above. Only the sidecar setting differs, and it alone turns
  // no clash into one, because x.RL written with a sidecar also writes x.RLX.
  EXPECT_NE(data::overwrittenInput(dir / "x.RL", sidecarInput, data::OutputSidecar::kWritten),
            std::nullopt);
}

}  // namespace
}  // namespace wayfarlex::testing
