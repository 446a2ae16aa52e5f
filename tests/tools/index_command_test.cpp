/*
 * Checks the sidecar index that goes with a data file: its name, its contents and the commands
 * that write it. Commands are run through the tool's own entry point, and the files they leave are
 * then opened as an index or compared byte for byte. The central rule is that a sidecar written
 * along with its data file equals the one the index command makes later from the finished file.
 * The last test checks how single listings are turned into index entries.
 */
#include "roamr-data/commands/index_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "listing/listing_index.h"
#include "roamr-data/commands/command_line.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Runs the tool in this process and returns its exit status. Standard output is dropped; the error
// text is handed over only when the caller passes a string, whose old contents are replaced.
int runTool(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::ostringstream out;
  std::ostringstream errors;
  const int status = data::runDataTool(args, out, errors);
  if (err != nullptr) *err = errors.str();
  return status;
}

TEST(IndexCommand, TheSidecarGoesBesideTheFileWithAnXAdded) {
  // The added letter follows the case of the extension: .RL becomes .RLX and .rl becomes .rlx.
  EXPECT_EQ(sidecarPathFor("ROAMR.RL"), "ROAMR.RLX");
  EXPECT_EQ(sidecarPathFor("/data/listings-100.rl"), "/data/listings-100.rlx");
}

TEST(IndexCommand, WrittenFilesGetASidecarThatMatchesThemEntryForEntry) {
  TempDir dir;
  ASSERT_EQ(runTool({"generate", "5000", "-o", (dir / "ROAMR.RL").string()}), 0);
  EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("ROAMR.RL", "ROAMR.RLX"));

  const RandomFile data = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  // The caller states the number of listings, and the index opens only if it fits that number,
  // which the last line of this test relies on.
  const std::optional<ListingIndex> index = ListingIndex::open(data, 5000);
  ASSERT_TRUE(index.has_value());
  // The second block is part-filled.
  std::vector<IndexEntry> entries(5000 - kIndexBlockEntries);
  // Blocks count from 0, so block 1 starts at listing kIndexBlockEntries + 1. The buffer is sized
  // to the entries that remain, not to a full block.
  ASSERT_TRUE(index->readBlock(1, entries));
  std::array<uint8_t, kBlockSize> record{};
  // Takes every 97th listing as a sample. Listings count from 1, so the first one of this block is
  // at position 0 of the entries, which is why the position below subtracts the block size and 1.
  for (int32_t n = kIndexBlockEntries + 1; n <= 5000; n += 97) {
    data.readRecord(n, record, kStoredBlank);
    const IndexEntry expected = indexEntryFor(ListingBytes(record));
    const IndexEntry& got = entries[static_cast<size_t>(n - kIndexBlockEntries - 1)];
    EXPECT_EQ(got.subjects, expected.subjects) << n;
    EXPECT_EQ(got.state, expected.state) << n;
    EXPECT_EQ(got.latitude, expected.latitude) << n;
    EXPECT_EQ(got.longitude, expected.longitude) << n;
    EXPECT_EQ(got.flags, expected.flags) << n;
  }
  // Another count than the file's is another file.
  EXPECT_FALSE(ListingIndex::open(data, 4999).has_value());
}

// Each command that writes a data file writes its sidecar as it encodes, rewritten listings and
// all; index, reading the finished file, writes the same bytes.
TEST(IndexCommand, ASidecarWrittenWithItsFileIsTheOneIndexWritesForIt) {
  TempDir dir;
  // The second input has a place of the first with its phone, which the first lacks: build
  // joins them, writing the earlier listing over.
  writeText(dir / "first.csv", kCsvHeader + "MUSEUM,,,HARBOR MUSEUM,2 Pier Rd,Bend,OR,97701,541,," +
                                   std::string(12, ',') + "44.06,-121.30\n" + fillerRows());
  writeText(dir / "second.csv", kCsvHeader +
                                    "MUSEUM,,,HARBOR MUSEUM,2 Pier Rd,Bend,OR,97701,541,555-0199," +
                                    std::string(12, ',') + "44.06,-121.30\n");
  const std::string target = (dir / "ROAMR.RL").string();
  const std::vector<std::vector<std::string>> commands = {
      {"generate", "5000", "-o", target},
      {"build", (dir / "first.csv").string(), (dir / "second.csv").string(), "-o", target},
      {"import-imls",
       (std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures/imls_small.csv")
           .string(),
       "-o", target},
  };
  // The commands write to the same target one after another, so a sidecar left over from the
  // command before would show up as not matching.
  for (const auto& words : commands) {
    SCOPED_TRACE(words.front());
    std::string err;
    ASSERT_EQ(runTool(words, &err), 0) << err;
    // Makes sure the join really took place. Without it the build would have no earlier listing to
    // rewrite, and the sidecar comparison would not cover that case.
    if (words.front() == "build") {
      EXPECT_THAT(err, HasSubstr(", joined 1,"));
      EXPECT_THAT(dumpText(dir / "ROAMR.RL"), HasSubstr("555-0199"));
    }
    // Read before the index command runs, because that command writes to the same path.
    const std::string written = readText(dir / "ROAMR.RLX");
    EXPECT_EQ(sidecarStatus(dir / "ROAMR.RL"), SidecarStatus::kMatches);
    ASSERT_EQ(runTool({"index", target}, &err), 0) << err;
    // Compared inside EXPECT_TRUE so that a failure does not print two long binary strings.
    EXPECT_TRUE(readText(dir / "ROAMR.RLX") == written);
    EXPECT_THAT(filesIn(dir.path()), ::testing::IsSupersetOf({"ROAMR.RL", "ROAMR.RLX"}));
    // The four are the two CSV inputs, the data file and its sidecar.
    EXPECT_EQ(filesIn(dir.path()).size(), 4U) << "a temporary file left behind";
  }
}

TEST(IndexCommand, IndexesAnExistingFileAndRefusesAMissingOne) {
  TempDir dir;
  writeDataFile(dir / "old.rl", numberedListings(20));
  EXPECT_EQ(runTool({"index", (dir / "old.rl").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "old.rlx"));

  std::string err;
  EXPECT_EQ(runTool({"index", (dir / "none.rl").string()}, &err), 1);
  EXPECT_THAT(err, HasSubstr("roamr-data: " + (dir / "none.rl").string() +
                             ": cannot read: File not found"));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.rlx"));
}

TEST(IndexEntries, CodesSubjectsAndStatesAsTheSearchComparesThem) {
  FixtureListing listing = listingAt("34.05", " 118.24", "MUSEUM");
  listing.subject2 = "museum";
  listing.subject3 = "not used";
  listing.state = "CA";
  IndexEntry entry = indexEntryFor(ListingBytes(encodeListing(listing)));
  // Subject codes depend on case: "museum" is not the known subject MUSEUM and gets 0, the code
  // for an unknown one. The lower-case phrases "not used" and "all subjects" have codes of their
  // own, 19 and 18.
  EXPECT_EQ(entry.subjects, (std::array<uint8_t, 3>{subjectCode("MUSEUM"), 0, 19}));
  EXPECT_EQ(entry.state, stateCode("CA"));
  // An unknown state also has code 0, so without this line the comparison above would hold even if
  // CA were unknown on both sides.
  EXPECT_NE(entry.state, 0);
  EXPECT_EQ(entry.latitude, 34.05F);
  // The stored text has a blank before the digits, which must not stop the number from being read.
  EXPECT_EQ(entry.longitude, 118.24F);
  EXPECT_EQ(entry.flags, 0);

  std::array<uint8_t, kBlockSize> damaged = encodeListing(listing);
  damaged[field::kLatitudeText.offset + 3] = 0;  // below the offset: no character
  entry = indexEntryFor(ListingBytes(damaged));
  // Only the latitude was damaged and the longitude still reads well, yet one bad half is enough
  // to flag the pair.
  EXPECT_EQ(entry.flags, kCoordinatesFail);
  EXPECT_EQ(stateCode("xx"), 0);
  EXPECT_EQ(subjectCode("all subjects"), 18);
}

}  // namespace
}  // namespace wayfarlex::testing
