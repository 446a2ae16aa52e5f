/*
 * Runs the museum CSV import from input file to finished data file and checks what comes out.
 * Three of the tests build into a temporary folder, compare the counters in an ImportSummary or
 * the text on the error stream, and then read the result back, either as a dump keyed by listing
 * name or through the check command. The remaining test feeds in a file without the needed columns
 * and expects no output at all. The last test runs on the full shared museum files instead of the
 * small fixture, so it depends on data kept outside the test folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "fixtures/shared_data.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::filesystem::path kFixture =
    std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures/imls_small.csv";

// Keeps empty slots as empty strings, so a matcher has to name three values: a listing with one
// subject compares as "MUSEUM", "", "". The order is the stored order, which the tests check too.
std::vector<std::string> subjectsOf(DumpedListing& listing) {
  return {listing["subject1"], listing["subject2"], listing["subject3"]};
}

TEST(ImlsImport, TurnsFixtureRowsIntoListings) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {kFixture};
  // Asserted rather than expected, because the dump and the check below read the file this call
  // writes. The error text is printed on failure, since it holds the reason.
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();

  // The counts have to add up: 10 written, 0 joined and 1 left out make the 11 rows read. The call
  // without an argument gives the total over the reasons, so a total of 1 shows that no row was
  // dropped for a reason other than missing coordinates.
  EXPECT_EQ(summary.read(), 11);
  EXPECT_EQ(summary.written(), 10);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoCoordinates), 1);  // the Catalina garden
  EXPECT_EQ(summary.leftOut(), 1);
  EXPECT_EQ(summary.changed(data::Change::kPhoneBlank), 1);  // 8625474
  EXPECT_EQ(summary.changed(data::Change::kTransliterated), 1);
  EXPECT_THAT(err.str(), HasSubstr("read 11, written 10, joined 0, left out 1"));
  EXPECT_THAT(err.str(), HasSubstr("left out 1 without coordinates"));

  std::map<std::string, DumpedListing> byName = dumpedByName(dumpText(dir / "ROAMR.RL"));
  // The map holds one entry for a name, so a size of 10 also shows that the ten written listings
  // have ten different names. The at() calls below throw if a name was shortened in another way
  // than expected.
  ASSERT_EQ(byName.size(), 10u);

  // PO box as mailing address, the physical one stored; discipline, museum and name subjects.
  DumpedListing& railroad = byName.at("HEART OF DIXIE RAILROAD MUSEUM");
  EXPECT_THAT(subjectsOf(railroad), ElementsAre("HISTORY", "MUSEUM", "RAILROAD"));
  EXPECT_EQ(railroad["street"], "1919 9TH ST");
  EXPECT_EQ(railroad["city"], "CALERA");
  EXPECT_EQ(railroad["state"], "AL");
  EXPECT_EQ(railroad["area_code"], "205");
  EXPECT_EQ(railroad["phone"], "668-3435");
  EXPECT_EQ(railroad["latitude"], "33.1092");
  EXPECT_EQ(railroad["longitude"], "-86.7499");

  EXPECT_THAT(subjectsOf(byName.at("ALASKA AVIATION HERITAGE MUSEUM")),
              ElementsAre("HISTORY", "MUSEUM", "AVIATION"));

  // A long name cut at a word, the whole of it in the description.
  DumpedListing& gallery = byName.at("ZELMA BASHA SALMERI GALLERY OF WESTERN");
  // The name field took 38 characters here, as adding AMERICAN would make 47. The description
  // holds the uncut name and wraps at blanks too: the first line has 67 characters, and ART would
  // make it 71, so it moves to the second line.
  EXPECT_EQ(gallery["desc1"],
            "ZELMA BASHA SALMERI GALLERY OF WESTERN AMERICAN AND AMERICAN INDIAN");
  EXPECT_EQ(gallery["desc2"], "ART");
  EXPECT_EQ(gallery["street"], "22402 S BASHA ROAD");

  // The right single quote has no code page 850 code.
  DumpedListing& children = byName.at("ZING ZUMM CHILDREN'S MUSEUM OF");
  // The plain apostrophe in the key is the replacement character, so the lookup itself checks the
  // transliteration. The name stops at 30 characters because JACKSONVILLE would bring it to 43,
  // and the full name again goes to the description.
  EXPECT_THAT(subjectsOf(children), ElementsAre("MUSEUM", "", ""));
  EXPECT_EQ(children["desc1"], "ZING ZUMM CHILDREN'S MUSEUM OF JACKSONVILLE");

  // A city too long for its field.
  DumpedListing& conservancy = byName.at("PALOS VERDES PENINSULA LAND CONSERVANCY");
  // ROLLING HILLS ESTATES has 21 characters and is cut back to the 13 of ROLLING HILLS. The full
  // city is kept in the description so that the cut loses nothing. The name, at 39 characters,
  // fits whole and needs no description line.
  EXPECT_EQ(conservancy["city"], "ROLLING HILLS");
  EXPECT_EQ(conservancy["desc1"], "ROLLING HILLS ESTATES");
  EXPECT_THAT(subjectsOf(conservancy), ElementsAre("BOTANIC GARDEN", "", ""));

  // The spreadsheet dropped the leading zero of the ZIP code.
  DumpedListing& guild = byName.at("RIDGEFIELD GUILD OF ARTISTS");
  EXPECT_EQ(guild["zip"], "06877");
  EXPECT_EQ(guild["street"], "34 HALPIN LN");

  // A city padded with no-break spaces; no phone at all.
  DumpedListing& bliss = byName.at("JOYCE PADDOCK BLISS GALLERY");
  EXPECT_EQ(bliss["city"], "WAUKESHA");
  EXPECT_EQ(bliss["area_code"], "");
  EXPECT_EQ(bliss["phone"], "");

  // This listing and the gallery before it both end up without a phone, yet the phone counter
  // above is 1: a row that had no phone to begin with does not count as changed.
  DumpedListing& arts = byName.at("SOUTH ARKANSAS ARTS CENTER");
  EXPECT_EQ(arts["phone"], "");

  // Every listing is clean.
  std::ostringstream report;
  EXPECT_EQ(data::checkCommand(dir / "ROAMR.RL", report), 0) << report.str();
  EXPECT_THAT(report.str(), HasSubstr("10 listings, no problems\n"));
}

// The good fixture comes first, so rows may already have been accepted when the second input
// fails. One bad input still fails the whole build with status 1, and nothing is kept from the
// good one.
TEST(ImlsImport, AFileWithoutTheNeededColumnsWritesNothing) {
  TempDir dir;
  // MID as the first column is enough for the file to be taken for a museum file; the build then
  // stops at the missing DISCIPL column.
  writeText(dir / "other.csv", "MID,NAME\r\n1,X\r\n");
  std::ostringstream err;
  const std::vector<std::filesystem::path> inputs = {kFixture, dir / "other.csv"};
  EXPECT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err), 1);
  EXPECT_THAT(err.str(), HasSubstr("other.csv: not a museum data file: no column DISCIPL"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ROAMR.RL"));
  // The one file left is other.csv, as the fixture lies outside this folder. A temporary output
  // left behind by the failed build would make the count 2.
  EXPECT_EQ(filesIn(dir.path()).size(), 1u);
}

// A museum whose addresses name no state takes the state its point lies in.
TEST(ImlsImport, ARowWithoutAStateTakesTheStateOfItsPoint) {
  std::ifstream in(kFixture, std::ios::binary);
  data::CsvReader reader(in);
  std::vector<data::CsvRecord> rows;
  // The same record is filled again on each pass, so the rows are stored as copies. Row 0 is the
  // header and row 1 the first museum.
  for (data::CsvRecord record; reader.next(record);) rows.push_back(record);
  const auto& header = rows.front().fields;
  // Gives the position of a column by its header name. A name that is not there gives the header's
  // length, which is past the end of a row, so callers must use names the fixture has. The header
  // is a reference into the first row, so the row list must not grow while this is in use.
  const auto column = [&](std::string_view name) {
    return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  // The railroad museum of Calera, Alabama.
  for (const char* name : {"ADSTATE", "PHSTATE"}) rows[1].fields[column(name)] = " ";
  TempDir dir;
  std::ostringstream csv;
  // Writes the header and the unchanged rows back as well, so the build sees the fixture with just
  // the two state fields blanked.
  for (const data::CsvRecord& row : rows) data::writeCsvRecord(csv, row.fields);
  writeText(dir / "museums.csv", csv.str());
  std::ostringstream err;
  data::ImportSummary summary;
  const std::vector<std::filesystem::path> inputs = {dir / "museums.csv"};
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  // Exactly 1, since the other rows still name their state: the outline is consulted for a row
  // that lacks one and does not override an address.
  EXPECT_EQ(summary.changed(data::Change::kStateFromOutline), 1);
  std::map<std::string, DumpedListing> byName = dumpedByName(dumpText(dir / "ROAMR.RL"));
  EXPECT_EQ(byName.at("HEART OF DIXIE RAILROAD MUSEUM")["state"], "AL");
}

TEST(ImlsImport, BothMuseumFilesGiveACleanDataFile) {
  const std::filesystem::path folder =
      std::filesystem::path(WAYFARLEX_SHARED_DIR) / "data" / "imls";
  const std::vector<std::filesystem::path> inputs = {folder / "MuseumFile2018_File1_Nulls.csv",
                                                     folder / "MuseumFile2018_File2_Nulls.csv"};
  // Checked before the build, so that absent data is reported as such and not as a failed import.
  for (const auto& input : inputs) {
    WAYFARLEX_NEED_SHARED_DATA(std::filesystem::exists(input),
                               "the museum data files are not at " + folder.string());
  }
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  ASSERT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  // With at least 15000 of 15392 rows written, at most 392 can be joined or left out. The two
  // coordinate reasons below already account for 53 of them.
  EXPECT_EQ(summary.read(), 15392);
  EXPECT_GE(summary.written(), 15000);
  // Two files: a museum in both is one listing.
  EXPECT_EQ(summary.written() + summary.joined() + summary.leftOut(), summary.read());
  EXPECT_EQ(summary.leftOut(data::LeftOut::kNoCoordinates), 52);
  EXPECT_EQ(summary.leftOut(data::LeftOut::kZeroCoordinates), 1);
  EXPECT_EQ(summary.changed(data::Change::kPhoneBlank), 6);
  std::ostringstream report;
  // Status 0 along with the warnings below shows that a point outside its state is reported but
  // does not make the check fail.
  EXPECT_EQ(data::checkCommand(dir / "ROAMR.RL", report), 0) << report.str();
  // Some museums' coordinates lie far from their address's state: 126 in another state, 6 in
  // none (at sea, or abroad).
  EXPECT_THAT(report.str(), HasSubstr(": warning: the points of 132 listings lie outside their "
                                      "state by more than 0.5 miles\n"));
  EXPECT_THAT(report.str(), HasSubstr(": warning: BARNES MUSEUM: state CT, but 39.95966,-75.17227 "
                                      "lies in PA, 107 miles from CT\n"));
}

}  // namespace
}  // namespace wayfarlex::testing
