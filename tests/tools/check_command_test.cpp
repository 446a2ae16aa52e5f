#include "roamr-data/commands/check_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "fixtures/sidecar_fixture.h"
#include "listing/listing_index.h"
#include "query/sidecar_note.h"
#include "roamr-data/commands/dump_command.h"
#include "roamr-data/commands/index_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct CheckRun {
  int status;
  std::string report;
};

CheckRun check(const std::filesystem::path& file) {
  std::ostringstream out;
  const int status = data::checkCommand(file, out);
  return {status, out.str()};
}

void overwriteByte(const std::filesystem::path& file, uint64_t offset, uint8_t value) {
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(offset));
  io.put(static_cast<char>(value));
}

// Five listings: 2 has an unknown subject, 3 a byte below the offset in its latitude, 4 a
// longitude out of range and a latitude of letters, and 5 is a 600-byte tail.
std::filesystem::path writeDamagedFile(const TempDir& dir) {
  std::vector<FixtureListing> listings = numberedListings(4);
  listings[1].subject2 = "SHOPPING";
  listings[3].latitude = "north";
  listings[3].longitude = "200";
  const auto tail = encodeListing(FixtureListing{});
  std::filesystem::path file = dir / "ROAMR.RL";
  writeDataFile(file, listings, std::vector<uint8_t>(tail.begin(), tail.begin() + 600));
  overwriteByte(file, 2 * kBlockSize + field::kLatitudeText.offset + 1, 2);
  return file;
}

TEST(CheckCommand, ReportsEachDamageByListingAndField) {
  TempDir dir;
  const std::filesystem::path file = writeDamagedFile(dir);
  const CheckRun run = check(file);
  EXPECT_EQ(run.status, 1);
  const std::string at = file.string() + ": ";
  EXPECT_THAT(run.report, HasSubstr(at + "listing 2: subject2: unknown subject \"SHOPPING\"\n"));
  EXPECT_THAT(run.report,
              HasSubstr(at + "listing 3: latitude: 1 byte below the scramble offset, the first "
                             "at position 2 of 8\n"));
  EXPECT_THAT(run.report, HasSubstr(at + "listing 4: latitude: unreadable coordinate \"north\""));
  EXPECT_THAT(run.report, HasSubstr(at + "listing 4: longitude: coordinate \"200\" out of range"));
  // The tail counts as listing 5; its coordinates lie in the missing part and read as blanks.
  EXPECT_THAT(run.report, HasSubstr(at + "listing 5: latitude: unreadable coordinate \"\""));
  EXPECT_THAT(run.report, HasSubstr("warning: listing 5 is short, 600 of 1009 bytes"));
  // Six in the listings, and five listings are too few for the program.
  EXPECT_THAT(run.report, HasSubstr(at + "5 listings, 7 problems\n"));
  EXPECT_THAT(run.report, Not(HasSubstr("listing 1:")));
}

TEST(CheckCommand, CleanFileExitsZeroAndAShortTailIsOnlyAWarning) {
  TempDir dir;
  const std::filesystem::path file = dir / "ROAMR.RL";
  writeDataFile(file, numberedListings(12), std::vector<uint8_t>(504, kStoredBlank));
  const CheckRun run = check(file);
  EXPECT_EQ(run.status, 0) << run.report;
  EXPECT_THAT(run.report, HasSubstr("warning: 504 bytes after the last listing"));
  EXPECT_THAT(run.report, HasSubstr(file.string() + ": 12 listings, no problems\n"));
}

// The status says whether the program can use the file: one it would take for a missing data
// file, or one with listings that build would have refused, fails.
TEST(CheckCommand, FailsWhatTheProgramCannotUseOrBuildWouldRefuse) {
  TempDir dir;
  const std::filesystem::path file = dir / "ROAMR.RL";
  for (const int count : {0, 1, 9}) {
    SCOPED_TRACE(count);
    writeDataFile(file, numberedListings(count));
    const CheckRun run = check(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.report, HasSubstr(": the program takes a file of fewer than 10 for a missing "
                                      "data file\n"));
  }
  // Stored bytes that decode to control codes: NUL (a stored 5), LF and DEL.
  writeDataFile(file, numberedListings(10));
  overwriteByte(file, field::kPlaceName.offset + 2, kScrambleOffset);
  overwriteByte(file, kBlockSize + field::kCityName.offset, '\n' + kScrambleOffset);
  overwriteByte(file, kBlockSize + field::kCityName.offset + 3, 0x7F + kScrambleOffset);
  const CheckRun run = check(file);
  EXPECT_EQ(run.status, 1);
  const std::string at = file.string() + ": ";
  EXPECT_THAT(run.report, HasSubstr(at + "listing 1: name: 1 byte that decodes to a control "
                                         "code, the first at position 3 of 40\n"));
  EXPECT_THAT(run.report, HasSubstr(at + "listing 2: city: 2 bytes that decode to control codes, "
                                         "the first at position 1 of 20\n"));
  EXPECT_THAT(run.report, HasSubstr(at + "10 listings, 2 problems\n"));
}

// A listing whose point lies outside its state by more than the outlines' tolerance is warned
// of, naming the state that holds the point; a point just off its own state's generalised
// outline, or a state with no outline, is not. Warnings leave the status alone.
TEST(CheckCommand, WarnsOfAPointOutsideItsState) {
  TempDir dir;
  const std::filesystem::path file = dir / "ROAMR.RL";
  std::vector<FixtureListing> listings = numberedListings(10);
  listings[1].name = "BARNES MUSEUM";  // filed under CT, in Philadelphia
  listings[1].state = "CT";
  listings[1].latitude = "39.96";
  listings[1].longitude = "75.172";
  listings[3].name = "OUT AT SEA";
  listings[3].latitude = "27";
  listings[3].longitude = "90";
  listings[5].name = "ADVENTURE AQUARIUM";  // on Camden's waterfront, just inside PA's outline
  listings[5].state = "NJ";
  listings[5].latitude = "39.9432";
  listings[5].longitude = "75.1301";
  listings[7].state = "PR";
  listings[7].latitude = "18.4655";
  listings[7].longitude = "66.1057";
  writeDataFile(file, listings);
  const CheckRun run = check(file);
  EXPECT_EQ(run.status, 0) << run.report;
  const std::string at = file.string() + ": ";
  EXPECT_THAT(run.report, HasSubstr(at + "listing 2: warning: BARNES MUSEUM: state CT, but "
                                         "39.96,-75.172 lies in PA, 107 miles from CT\n"));
  EXPECT_THAT(run.report, HasSubstr(at + "listing 4: warning: OUT AT SEA: state IL, but 27,-90 "
                                         "lies in no state, 691 miles from IL\n"));
  EXPECT_THAT(run.report, Not(HasSubstr("listing 6:")));
  EXPECT_THAT(run.report, Not(HasSubstr("listing 8:")));
  EXPECT_THAT(run.report,
              HasSubstr(at + "10 listings, no problems\nroamr-data: " + at +
                        "warning: the points of 2 listings lie outside their state by more than "
                        "0.5 miles\n"));
}

// The last line tells of the sidecar beside the file; the status stays the file's own.
TEST(CheckCommand, SaysWhetherTheSidecarMatchesWithoutFailingForIt) {
  TempDir dir;
  const std::filesystem::path file = dir / "OTHER.RL";
  writeDataFile(file, numberedListings(12));
  const std::string sidecar = (dir / "OTHER.RLX").string();
  CheckRun run = check(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.report, HasSubstr("\nroamr-data: " + sidecar + ": no sidecar; roamr-data index " +
                                    file.string() + " writes one\n"));
  ASSERT_EQ(data::indexCommand(file, std::cerr), 0);
  run = check(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.report,
              HasSubstr("no problems\nroamr-data: " + sidecar + ": matches, format version 4\n"));
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  run = check(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.report, HasSubstr("\nroamr-data: " + sidecar +
                                    ": stale, format version 4, renew it with: roamr-data index " +
                                    file.string() + "\n"));
  // A sidecar of the version before, the columns alone, still matches, and check says how to
  // give it the indexes.
  {
    const RandomFile data = RandomFile::open(dir.path(), "OTHER.RL", kBlockSize);
    const std::vector<uint8_t> old = columnsOnlySidecar(data);
    std::ofstream(sidecar, std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  }
  run = check(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.report, HasSubstr("\nroamr-data: " + sidecar +
                                    ": matches, format version 3, without indexes: searches read "
                                    "its columns; roamr-data index " +
                                    file.string() + " writes version 4\n"));
}

// Stores `plain` over a field of listing `number`, scrambled as the file holds it, and puts the
// file's time of change back: an edit the quick sidecar match cannot see.
void editInPlace(const std::filesystem::path& file, int number, const FieldSlot& field,
                 const std::string& plain) {
  const auto time = std::filesystem::last_write_time(file);
  std::string stored = plain;
  stored.resize(static_cast<size_t>(field.width), ' ');
  for (size_t i = 0; i < stored.size(); ++i) {
    overwriteByte(file, static_cast<uint64_t>(number - 1) * kBlockSize + field.offset + i,
                  static_cast<uint8_t>(static_cast<uint8_t>(stored[i]) + kScrambleOffset));
  }
  std::filesystem::last_write_time(file, time);
}

// Writes over the sidecar of `file` the one version 3 gave it: the columns alone.
void writeColumnsOnly(const std::filesystem::path& file) {
  const RandomFile data =
      RandomFile::open(file.parent_path(), file.filename().string(), kBlockSize);
  const std::vector<uint8_t> old = columnsOnlySidecar(data);
  std::ofstream(sidecarPathFor(file), std::ios::binary)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
}

// check --sidecar reads the sidecar entry by entry, names where it first differs from the file,
// and fails then; without it check trusts the quick match, as the program does.
TEST(CheckCommand, SidecarComparesEntryByEntryAndNamesTheFirstDifference) {
  struct Case {
    std::string what;
    void (*change)(const std::filesystem::path& file);
    std::string quick;  // the sidecar line of a plain check
    std::string line;   // the sidecar line of check --sidecar, after its name
  };
  const Case cases[] = {
      {"untouched", [](const std::filesystem::path&) {}, ": matches, format version 4\n",
       ": matches ROAMR.RL entry by entry\n"},
      {"a subject edited in place",
       [](const std::filesystem::path& file) {
         editInPlace(file, 185, field::kSubjectCode1, "ZOO");
       },
       ": matches, format version 4\n",
       ": differs from ROAMR.RL first at listing 185, in its subjects, state or coordinates; "
       "renew it with: roamr-data index ROAMR.RL\n"},
      {"a name edited in place",
       [](const std::filesystem::path& file) {
         editInPlace(file, 4097, field::kPlaceName, "ANOTHER NAME");
       },
       ": matches, format version 4\n",
       ": differs from ROAMR.RL first at listing 4097, in its name; renew it with: roamr-data "
       "index ROAMR.RL\n"},
      {"a file touched",
       [](const std::filesystem::path& file) {
         std::filesystem::last_write_time(
             file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
       },
       ": stale, format version 4, renew it with: roamr-data index ROAMR.RL\n",
       ": differs from ROAMR.RL in its header, first in the time of change of the file; renew "
       "it with: roamr-data index ROAMR.RL\n"},
      {"a subject edited within the second of the build, the time not put back",
       [](const std::filesystem::path& file) {
         const auto time = std::filesystem::last_write_time(file);
         editInPlace(file, 185, field::kSubjectCode1, "ZOO");
         const auto intoSecond = time - std::chrono::floor<std::chrono::seconds>(time);
         const std::chrono::microseconds step(intoSecond < std::chrono::milliseconds(500) ? 1 : -1);
         std::filesystem::last_write_time(file, time + step);
       },
       ": stale, format version 4, renew it with: roamr-data index ROAMR.RL\n",
       ": differs from ROAMR.RL in its header, first in the time of change of the file; renew "
       "it with: roamr-data index ROAMR.RL\n"},
      {"a copy that kept only the second of the time of change",
       [](const std::filesystem::path& file) {
         std::filesystem::last_write_time(file, std::chrono::floor<std::chrono::seconds>(
                                                    std::filesystem::last_write_time(file)));
       },
       ": matches, format version 4\n", ": matches ROAMR.RL entry by entry\n"},
      {"the sidecar longer",
       [](const std::filesystem::path& file) {
         std::ofstream(sidecarPathFor(file), std::ios::binary | std::ios::app) << "more";
       },
       ": damaged, renew it with: roamr-data index ROAMR.RL\n",
       ": is not as long as the sidecar of ROAMR.RL would be; renew it with: roamr-data index "
       "ROAMR.RL\n"},
      {"a block check damaged",
       [](const std::filesystem::path& file) {
         // The names' check of the second block: after the header, the two columns and the two
         // entry checks.
         overwriteByte(sidecarPathFor(file), 264 + 5000 * (16 + 40) + 3 * 8, 0);
       },
       ": matches, format version 4\n",
       ": the check of its block 1 is wrong; renew it with: roamr-data index ROAMR.RL\n"},
      {"a sidecar of version 3, the columns alone",
       [](const std::filesystem::path& file) { writeColumnsOnly(file); },
       ": matches, format version 3, without indexes: searches read its columns; roamr-data index "
       "ROAMR.RL writes version 4\n",
       ": matches ROAMR.RL entry by entry, as format version 3 without indexes; roamr-data index "
       "ROAMR.RL writes version 4\n"},
      {"a sidecar of version 3, a subject since edited in place",
       [](const std::filesystem::path& file) {
         writeColumnsOnly(file);
         editInPlace(file, 185, field::kSubjectCode1, "ZOO");
       },
       ": matches, format version 3, without indexes: searches read its columns; roamr-data index "
       "ROAMR.RL writes version 4\n",
       ": differs from ROAMR.RL first at listing 185, in its subjects, state or coordinates; "
       "renew it with: roamr-data index ROAMR.RL\n"},
      {"the format mark's last byte damaged",
       [](const std::filesystem::path& file) { overwriteByte(sidecarPathFor(file), 7, 'X'); },
       ": damaged, renew it with: roamr-data index ROAMR.RL\n",
       ": differs from ROAMR.RL in its header, first in the format mark; renew it with: "
       "roamr-data index ROAMR.RL\n"},
      {"the sidecar removed",
       [](const std::filesystem::path& file) { std::filesystem::remove(sidecarPathFor(file)); },
       ": no sidecar; roamr-data index ROAMR.RL writes one\n",
       ": no sidecar; roamr-data index ROAMR.RL writes one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::filesystem::path file = dir / "ROAMR.RL";
    writeDataFile(file, numberedListings(5000));
    ASSERT_EQ(data::indexCommand(file, std::cerr), 0);
    c.change(file);
    const std::string sidecar = "roamr-data: " + (dir / "ROAMR.RLX").string();
    // Messages name the files as they were given; here, by their full paths.
    const auto named = [&](std::string line) {
      for (size_t at = line.find(" ROAMR.RL"); at != std::string::npos;
           at = line.find(" ROAMR.RL", at + 1)) {
        line.replace(at + 1, 8, file.string());
      }
      return line;
    };
    const CheckRun quick = check(file);
    EXPECT_EQ(quick.status, 0);
    EXPECT_THAT(quick.report, HasSubstr("\n" + sidecar + named(c.quick)));
    std::ostringstream out;
    const int status = data::checkCommand(file, out, true);
    EXPECT_EQ(status, c.line.starts_with(": matches") ? 0 : 1);
    EXPECT_THAT(out.str(), HasSubstr("\n" + sidecar + named(c.line)));
  }
}

// Something at the sidecar's name that cannot be opened as one is told as what it is, with the
// system's reason and advice that works for it, by check, check --sidecar and the search's note
// alike; nothing waits on a FIFO.
TEST(CheckCommand, TellsWhatIsThereWhenTheSidecarCannotBeOpened) {
  struct Case {
    std::string what;
    void (*put)(const std::filesystem::path& sidecar);
    SidecarStatus status;
    std::string line;  // after "cannot read " or the sidecar's name, up to the advice
    std::string advice;
  };
  const Case cases[] = {
      {"a folder",
       [](const std::filesystem::path& sidecar) { std::filesystem::create_directory(sidecar); },
       SidecarStatus::kNotAFile, "ROAMR.RLX is a folder, not a sidecar",
       "; remove it, then roamr-data index "},
      {"a FIFO",
       [](const std::filesystem::path& sidecar) { ASSERT_EQ(::mkfifo(sidecar.c_str(), 0644), 0); },
       SidecarStatus::kNotAFile, "ROAMR.RLX is a FIFO, not a sidecar",
       "; remove it, then roamr-data index "},
      {"a link to itself, which even root cannot read",
       [](const std::filesystem::path& sidecar) {
         std::filesystem::create_symlink(sidecar.filename(), sidecar);
       },
       SidecarStatus::kUnreadable,
       "cannot read ROAMR.RLX: " + std::generic_category().message(ELOOP),
       "; remove it, then roamr-data index "},
      {"a file without read permission",
       [](const std::filesystem::path& sidecar) {
         std::ofstream(sidecar) << "anything";
         std::filesystem::permissions(sidecar, std::filesystem::perms::none);
       },
       SidecarStatus::kUnreadable,
       "cannot read ROAMR.RLX: " + std::generic_category().message(EACCES),
       "; renew it with: roamr-data index "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.status == SidecarStatus::kUnreadable && c.advice.starts_with("; renew") &&
        ::geteuid() == 0) {
      std::cout << "skipped \"" << c.what << "\": root reads a file without read permission\n";
      continue;
    }
    TempDir dir;
    const std::filesystem::path file = dir / "ROAMR.RL";
    writeDataFile(file, numberedListings(20));
    c.put(sidecarPathFor(file));
    std::string line = c.line;
    line.replace(line.find("ROAMR.RLX"), 9, sidecarPathFor(file).string());
    const std::string expected = line + c.advice + file.string();

    const CheckRun quick = check(file);
    EXPECT_EQ(quick.status, 0);
    EXPECT_THAT(quick.report, HasSubstr("\nroamr-data: " + expected + "\n"));
    std::ostringstream out;
    EXPECT_EQ(data::checkCommand(file, out, true), 1);
    EXPECT_THAT(out.str(), HasSubstr("\nroamr-data: " + expected + "\n"));
    EXPECT_THAT(out.str(), Not(HasSubstr("error")));

    const RandomFile data = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
    SidecarStatus status = SidecarStatus::kAbsent;
    EXPECT_FALSE(ListingIndex::open(data, 20, &status).has_value());
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(sidecarStatus(file), c.status);
    EXPECT_EQ(sidecarNote(status, file),
              line + ", beside " + file.string() + ", and was not used" + c.advice + file.string());
  }
}

// index over a sidecar nobody may read leaves one that whoever reads the data file can read.
TEST(IndexCommand, GivesTheSidecarTheDataFilesPermissions) {
  TempDir dir;
  const std::filesystem::path file = dir / "ROAMR.RL";
  writeDataFile(file, numberedListings(20));
  std::ofstream(sidecarPathFor(file)) << "an old sidecar";
  std::filesystem::permissions(sidecarPathFor(file), std::filesystem::perms::none);
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read);
  ASSERT_EQ(data::indexCommand(file, std::cerr), 0);
  EXPECT_EQ(std::filesystem::status(sidecarPathFor(file)).permissions(),
            perms::owner_read | perms::owner_write | perms::group_read);
  EXPECT_EQ(sidecarStatus(file), SidecarStatus::kMatches);
}

TEST(CheckCommand, AMissingFileFails) {
  TempDir dir;
  const CheckRun run = check(dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.report, HasSubstr("cannot read: File not found"));
}

TEST(DumpCommand, WritesADamagedFileAsFarAsItGoesAndFails) {
  TempDir dir;
  const std::filesystem::path file = writeDamagedFile(dir);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(data::dumpCommand(file, out, err), 1);
  EXPECT_THAT(err.str(), HasSubstr(file.string() + ": listing 3: latitude: bytes below the "
                                                   "scramble offset"));
  EXPECT_THAT(err.str(), HasSubstr("listing 4: latitude: unreadable coordinate \"north\""));
  // The header and all five listings.
  const std::string csv = out.str();
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);
  EXPECT_THAT(csv, HasSubstr("MUSEUM,SHOPPING,,PLACE 2,"));
}

// A NUL in the decoded text must not pass as a blank: dump says so, writes '?', and fails.
TEST(DumpCommand, TellsOfBytesThatDecodeToControlCodes) {
  TempDir dir;
  const std::filesystem::path file = dir / "ROAMR.RL";
  writeDataFile(file, numberedListings(10));
  overwriteByte(file, 3 * kBlockSize + field::kPlaceName.offset + 5, kScrambleOffset);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(data::dumpCommand(file, out, err), 1);
  EXPECT_EQ(err.str(), "roamr-data: " + file.string() +
                           ": listing 4: name: bytes that decode to control codes, "
                           "written as '?'\n");
  EXPECT_THAT(out.str(), HasSubstr(",PLACE?4,"));
}

}  // namespace
}  // namespace wayfarlex::testing
