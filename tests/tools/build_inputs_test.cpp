/*
 * Runs the build command on inputs written into a temporary directory and checks what it accepts
 * and what it refuses. For accepted input the measure is the output file: the same listings, read
 * under another name or encoding, must give the same bytes. For refused input it is status 1 and
 * the wording of the message. Small helpers make the UTF-16 and gzip variants from plain bytes, so
 * one source can serve several cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <sstream>

#include "data_tool_support.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/command_line.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kSource(WAYFARLEX_SOURCE_DIR);
const std::filesystem::path kFixtures = kSource / "tests/tools/fixtures";

// A file that cannot be opened reads as an empty string, so two missing files would compare equal.
// The tests therefore assert the build's status before they compare outputs.
std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the byte order mark FF FE first, then each character with a zero high byte: "A," becomes FF
// FE 41 00 2C 00. This holds for ASCII only, since a multi-byte UTF-8 character would be split
// into several wrong ones.
std::string utf16le(std::string_view utf8Ascii) {
  std::string bytes = "\xff\xfe";
  for (const char c : utf8Ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// Returns void because ASSERT_NE needs it; a failed assertion leaves this helper only, and the
// calling test goes on.
void writeGzip(const std::filesystem::path& file, const std::string& bytes) {
  gzFile out = gzopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(out);
}

BuildRun buildAll(const std::vector<std::filesystem::path>& inputs,
                  const std::filesystem::path& output) {
  std::ostringstream err;
  const int status = data::buildCommand(inputs, output, err);
  return {status, err.str()};
}

const std::string kListings = kCsvHeader + fillerRows();

// The same listings under names that say nothing, or say the wrong thing, build the same file.
TEST(BuildInputs, EachKindIsToldByWhatItHoldsNotItsName) {
  TempDir dir;
  ASSERT_EQ(buildFrom(kSource / "data/listings.csv", dir / "BASE.RL").status, 0);
  std::ostringstream out;
  std::ostringstream err;
  // No search terms are given, so the export is meant to hold all the listings of BASE.RL and can
  // rebuild it whole.
  const std::vector<std::string> find = {
      "find", "--format=geojson", "-o", (dir / "all.geojson").string(), (dir / "BASE.RL").string()};
  ASSERT_EQ(data::runDataTool(find, out, err), 0) << err.str();
  std::filesystem::copy_file(dir / "all.geojson", dir / "features.csv");
  std::filesystem::copy_file(kSource / "data/listings.csv", dir / "listings.json");
  writeText(dir / "unicode.txt", utf16le(readBytes(kSource / "data/listings.csv")));
  for (const char* name : {"features.csv", "listings.json", "unicode.txt"}) {
    SCOPED_TRACE(name);
    const BuildRun run = buildFrom(dir / name, dir / "AGAIN.RL");
    // Each pass writes the same AGAIN.RL, so a failed build must stop here, or the comparison
    // could read the output of the pass before.
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(readBytes(dir / "AGAIN.RL"), readBytes(dir / "BASE.RL"));
  }
}

TEST(BuildInputs, OpenStreetMapFilesWithoutTheirSuffixBuildTogether) {
  TempDir dir;
  std::filesystem::copy_file(kFixtures / "osm_places.osm", dir / "extract");
  writeGzip(dir / "download", readBytes(kFixtures / "osm_places.osm"));
  const BuildRun one = buildAll({dir / "extract"}, dir / "ONE.RL");
  ASSERT_EQ(one.status, 0) << one.messages;
  const BuildRun both = buildAll({dir / "extract", dir / "download"}, dir / "BOTH.RL");
  ASSERT_EQ(both.status, 0) << both.messages;
  // The second file holds the same objects: read, and each left out as already read.
  EXPECT_EQ(readBytes(dir / "BOTH.RL"), readBytes(dir / "ONE.RL"));
  // Equal bytes alone would also result if the second file were ignored; a message naming it shows
  // that it was handled.
  EXPECT_THAT(both.messages, HasSubstr("download: "));
}

TEST(BuildInputs, FilesItCannotReadAreRefusedInOneLineAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // The explicit length 8 keeps the zero bytes in the first entry, which would otherwise end at
  // the first of them, after 5 bytes.
  const Case cases[] = {
      {"book.xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8) + std::string(200, 'x'),
       "save it as CSV (UTF-8)"},
      {"book.csv", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + std::string(200, '\0'),
       "save it as CSV (UTF-8)"},
      {"image.csv", std::string(300, '\0'), "save it as CSV (UTF-8)"},
      {"book.xml", "<?xml version=\"1.0\"?>\n<Workbook>", "save it as CSV (UTF-8)"},
      {"features.json", utf16le("{\"type\":\"FeatureCollection\",\"features\":[]}"),
       "save it as UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps one case's output from being found by another's check
    // that none exists.
    TempDir dir;
    writeText(dir / c.name, c.bytes);
    const BuildRun run = buildFrom(dir / c.name, dir / "ROAMR.RL");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.messages, HasSubstr(std::string("roamr-data: ") + (dir / c.name).string()));
    EXPECT_THAT(run.messages, HasSubstr(c.says));
    EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), '\n'), 1) << run.messages;
    EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  }
}

TEST(BuildInputs, ACompressedCsvIsRefusedSayingToDecompressIt) {
  TempDir dir;
  writeGzip(dir / "listings.csv.gz", kListings);
  const BuildRun run = buildFrom(dir / "listings.csv.gz", dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.messages, HasSubstr("a gzip file of delimited text"));
  EXPECT_THAT(run.messages, HasSubstr("gunzip"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
}

TEST(BuildInputs, AUtf16CsvWithALoneSurrogateIsReportedNotLost) {
  TempDir dir;
  std::string bytes = utf16le(kCsvHeader + "PARK,,,LONE ");
  bytes += std::string("\x00\xd8", 2);  // a high surrogate with no low one after it
  // The substr(2) drops the second byte order mark, which would otherwise stand in the middle of
  // the text. The comma that follows is what leaves the surrogate alone.
  bytes += utf16le(",1 Elm St,Bend,OR,97701,541,555-0100" + std::string(13, ',') +
                   "44.05,-121.31\n" + fillerRows())
               .substr(2);
  writeText(dir / "unicode.txt", bytes);
  const BuildRun run = buildFrom(dir / "unicode.txt", dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.messages, HasSubstr("unicode.txt:2:name: "));
}

}  // namespace
}  // namespace wayfarlex::testing
