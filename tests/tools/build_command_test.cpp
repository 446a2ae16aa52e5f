/*
 * Runs the build command on small CSV texts in temporary folders and judges it by its exit status,
 * its messages and the files it leaves. Where a build should succeed, the listing file is checked
 * through the dump command, byte by byte at fixed offsets, or against a second build from an
 * equivalent CSV. Where it should be refused, the status must be 1, the message must say what was
 * wrong, and the folder must hold nothing new. Every test makes its own TempDir, so no state
 * passes between them and their order does not matter.
 */
#include "roamr-data/commands/build_command.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>
#include <utility>
#include <vector>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/dump_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// From the end of the phone to the start of the latitude when all twelve description lines are
// blank.
const std::string kNoDesc(13, ',');

// Goes round the full circle: CSV to listing file, file to dumped CSV, and that CSV to a second
// file. The first comparison shows what the build changes in a row, the second that nothing more
// changes when its own output is built again.
TEST(BuildCommand, DumpGivesBackTheListingsAndRebuildsTheSameBytes) {
  TempDir dir;
  // The three rows cover commas and doubled quotes inside quoted cells, leading blanks, empty
  // cells and letters beyond ASCII. A letter that is also a hex digit is written as an escape
  // after another escape (\x61 for a), since the compiler would otherwise read it as part of the
  // code before it.
  const std::string rows =
      "MUSEUM,ART,,\"Caf\xC3\xA9 \"\"Le \xC3\x91\x61nd\xC3\xBA\"\", Annex\",\"  12 Rue, Main\","
      "Los Angeles,CA,90012,213,555-0100,\"Line one, with comma\",,,,,,,,,,,"
      "\"Last line \"\"quoted\"\"\",34.05,-118.24\n"
      "ZOO,,,  leading blanks kept,1 Elm St,Springfield,IL,62701,217,555-0101" +
      kNoDesc + "39.8,-89.65\n" +
      "PARK,CAVE,WILDLIFE REFUGE,Lago "
      "\xC3\x91u\xC3\xB1oa,,,AK,,,,,,,,,,,,,,,,61.21806,-149.90028\n";
  writeText(dir / "in.csv", kCsvHeader + rows + fillerRows());

  const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  // One listing takes exactly one block and the file has no header or trailer of its own, so its
  // size is the number of listings times the block size.
  EXPECT_EQ(std::filesystem::file_size(dir / "ROAMR.RL"), (3u + kFillerCount) * kBlockSize);

  // The same listings, names in capitals (É, Ú from the capitals table), leading blanks kept.
  const std::string expected =
      kCsvHeader +
      "MUSEUM,ART,,\"CAF\xC3\x89 \"\"LE \xC3\x91\x41ND\xC3\x9A\"\", ANNEX\",\"  12 Rue, Main\","
      "Los Angeles,CA,90012,213,555-0100,\"Line one, with comma\",,,,,,,,,,,"
      "\"Last line \"\"quoted\"\"\",34.05,-118.24\n"
      "ZOO,,,  LEADING BLANKS KEPT,1 Elm St,Springfield,IL,62701,217,555-0101" +
      kNoDesc + "39.8,-89.65\n" +
      // Eight characters hold four decimals of a three-digit longitude.
      "PARK,CAVE,WILDLIFE REFUGE,LAGO "
      "\xC3\x91U\xC3\x91OA,,,AK,,,,,,,,,,,,,,,,61.21806,-149.9003\n" +
      fillerRows();
  const std::string dumped = dumpText(dir / "ROAMR.RL");
  EXPECT_EQ(dumped, expected);

  // The dump already holds capitals and the shortened longitude -149.9003, so a second build has
  // nothing left to convert or cut. Equal bytes then show that the dump lost nothing the file
  // holds.
  writeText(dir / "again.csv", dumped);
  ASSERT_EQ(buildFrom(dir / "again.csv", dir / "AGAIN.RL").status, 0);
  EXPECT_EQ(readText(dir / "AGAIN.RL"), readText(dir / "ROAMR.RL"));
}

// Checks the stored bytes themselves, not through the dump, so a mistake that build and dump share
// would still show here.
TEST(BuildCommand, StoresEachFieldScrambledAtItsOffset) {
  TempDir dir;
  writeText(dir / "one.csv", kCsvHeader +
                                 "MUSEUM,ZOO,,Old Mill,R\xC3\xA9gie St,Bend,OR,97701,541,555-0199,"
                                 "first line,,,,,,,,,,,last line,44.05812,-121.31531\n" +
                                 fillerRows());
  ASSERT_EQ(buildFrom(dir / "one.csv", dir / "ROAMR.RL").status, 0);
  // The row under test comes first in the CSV and is looked for in the first block, so this also
  // relies on the build keeping the order of the rows.
  const std::string bytes = readText(dir / "ROAMR.RL").substr(0, kBlockSize);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kBlockSize));

  struct Expected {
    size_t offset;
    size_t width;
    std::string plain;  // code page 850 bytes before scrambling
  };
  // The fields lie end to end: the twelve description lines of 70 bytes start at 153, so the last
  // is at 153 + 11 * 70 = 923 and the latitude at 993. The name is in capitals but the street
  // keeps its small letters. The longitude is stored without its minus sign and cut to eight
  // characters, 121.3153.
  const Expected table[] = {
      {0, 15, "MUSEUM"},      {15, 15, "ZOO"},         {30, 15, ""},
      {45, 40, "OLD MILL"},   {85, 30, "R\x82gie St"}, {115, 20, "Bend"},
      {135, 2, "OR"},         {137, 5, "97701"},       {142, 3, "541"},
      {145, 8, "555-0199"},   {153, 70, "first line"}, {223, 70, ""},
      {923, 70, "last line"}, {993, 8, "44.05812"},    {1001, 8, "121.3153"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE("offset " + std::to_string(e.offset));
    std::string stored = e.plain;
    // Padding comes before scrambling, so the blanks are shifted too: an empty field is stored as
    // a run of 32 + 5 = 37, not as spaces or zeros. In the same way M (77) becomes 82 and the byte
    // 0x82 becomes 0x87.
    stored.resize(e.width, ' ');
    for (char& c : stored) {
      c = static_cast<char>(static_cast<uint8_t>(c) + 5);
    }
    EXPECT_EQ(bytes.substr(e.offset, e.width), stored);
  }
}

TEST(BuildCommand, RefusesFaultyRowsWithRowColumnAndReasonAndWritesNothing) {
  struct Case {
    std::string csv;
    // Rows count records with the header as 1, so the single data row is 2. A fault of the header
    // or the whole file has no column and is just "1"; a surplus cell has no column name and is
    // given by its position, "field 25".
    std::string where;  // ROW:COLUMN
    std::string reason;
  };
  // Stops after the phone, with no comma behind it. A case adds either kNoDesc, whose 13 commas
  // pass over the twelve description cells to the latitude, or a first description cell and the 12
  // commas that remain.
  const std::string good = "MUSEUM,,,Name,1 Main St,Springfield,IL,62701,217,555-0100";
  const std::string coords = "39.8,-89.65\n";
  const auto row = [&](const std::string& fields) { return kCsvHeader + fields + "\n"; };
  // Some cases sit just past a limit. The superscript two has code 253 in code page 850, and 253 +
  // 5 = 258 does not fit a byte. The long description has 12 * 71 = 852 characters without a
  // blank, while twelve lines of 70 hold 840. The cell with "open" never closes its quote, so the
  // commas after it belong to the cell and the fault is placed at desc1.
  const Case cases[] = {
      {row("MUSEUM,,,Caf\xE2\x82\xAC,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc +
           "39.8,-89.65"),
       "2:name", "character U+20AC has no code page 850 code"},
      {row("MUSEUM,,,Name,1 Main St,Spring\xC2\xB2\x66ield,IL,62701,217,555-0100" + kNoDesc +
           "39.8,-89.65"),
       "2:city", "its scrambled code would pass 255"},
      {row("MUSEUM,,,Name,1\x1bMain St,Springfield,IL,62701,217,555-0100" + kNoDesc +
           "39.8,-89.65"),
       "2:street", "control character U+001B"},
      {row(good + ",\"two\x07lines\",,,,,,,,,,,," + "39.8,-89.65"), "2:desc1",
       "control character U+0007"},
      {row(good + ",\xE2\x98\xBA,,,,,,,,,,,," + "39.8,-89.65"), "2:desc1",
       "stands for a control code"},
      {row("MUSEUM,,,Name,1 Main St,Spring\xFF,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:city", "not valid UTF-8"},
      {row("MUSEUM,,,,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:name", "no name: every listing needs one"},
      {row("MUSEUM,,,  ,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:name", "no name: every listing needs one"},
      {row(good + "," + std::string(size_t{12} * 71, 'x') + ",,,,,,,,,,,," + "39.8,-89.65"),
       "2:desc1", "too long: the description takes more than 12 lines of 70 characters"},
      {row("MUSEUM,,,Name,1 Main St,Springfield,IL,62701,2170,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:area_code", "not of a known form: \"2170\"; write 3 digits"},
      {row("Museums,,,Name,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:subject1", "unknown subject \"Museums\": one of AMUSEMENT PARK, AQUARIUM"},
      {row("MUSEUM,,SHOPPING,Name,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc +
           "39.8,-89.65"),
       "2:subject3", "unknown subject \"SHOPPING\""},
      {row(",ZOO,,Name,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65"),
       "2:subject1", "no subject"},
      {row(good + kNoDesc + "90.5,-89.65"), "2:latitude", "out of range -90 to 90"},
      {row(good + kNoDesc + "39.8,-180.01"), "2:longitude", "out of range -180 to 180"},
      {row(good + kNoDesc + "3.98e1,-89.65"), "2:latitude", "not a plain decimal number"},
      {row(good + kNoDesc + " 39.8,-89.65"), "2:latitude", "not a plain decimal number"},
      {row(good + kNoDesc + ",-89.65"), "2:latitude", "no coordinate"},
      {row("MUSEUM,,,Name,1 Main St,Springfield,Ill,62701,217,555-0100" + kNoDesc + coords),
       "2:state", "unknown state \"Ill\": the two-letter code"},
      {row("MUSEUM,,,Name,1 Main St,San Juan,PR,00901,787,555-0100" + kNoDesc + coords), "2:state",
       "unknown state \"PR\""},
      {row(good + kNoDesc + "39.8"), "2:longitude", "the row has 23 fields, the header 24"},
      {row(good + kNoDesc + "39.8,-89.65,extra"), "2:field 25",
       "the row has 25 fields, the header 24"},
      {row(good + ",\"open" + kNoDesc + coords), "2:desc1", "not closed"},
      {row(good + ",say \"hi\"" + kNoDesc.substr(1) + coords), "2:desc1", "quote inside a field"},
      {kCsvHeader.substr(0, kCsvHeader.find(",longitude")) + "\n" + good + kNoDesc + "39.8\n", "1",
       "missing column longitude: the header needs subject1, name, city, state, desc1, "
       "latitude, longitude"},
      {"", "1", "no header row: the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where + " " + c.reason);
    // A new folder for each case, so the check of its files below cannot be upset by what an
    // earlier case left.
    TempDir dir;
    writeText(dir / "in.csv", c.csv);
    const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
    EXPECT_EQ(run.status, 1);
    // The colon and blank after the place are part of the match, so a message naming a longer
    // place, such as 1:name where 1 is expected, does not pass.
    EXPECT_THAT(run.messages,
                HasSubstr("roamr-data: " + (dir / "in.csv").string() + ":" + c.where + ": "));
    EXPECT_THAT(run.messages, HasSubstr(c.reason));
    // Only the input may remain: this catches a part-written file under another name as well as a
    // ROAMR.RL.
    EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("in.csv"));
  }
}

// A row that leaves its state empty takes the state its point lies in, by the Census outlines;
// a point in no state leaves the row out, counted.
TEST(BuildCommand, AnEmptyStateIsTheStateOfThePoint) {
  TempDir dir;
  writeText(dir / "in.csv",
            kCsvHeader + "HISTORY,,,16th Street Station,1601 Wood St,Oakland,,94607,510,555-0100" +
                kNoDesc + "37.81,-122.29\n" + "MUSEUM,,,Platform Museum,1 Deck,Offshore,,,," +
                kNoDesc + "27,-90\n" + fillerRows());
  const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
  // A row left out for lying in no state is not a fault: the build still succeeds and only its
  // messages tell of it.
  ASSERT_EQ(run.status, 0) << run.messages;
  std::map<std::string, DumpedListing> listings = dumpedByName(dumpText(dir / "ROAMR.RL"));
  EXPECT_EQ(listings["16TH STREET STATION"]["state"], "CA");
  // Asked with contains, because indexing the map with a missing name would add an empty entry
  // instead of showing that it is absent.
  EXPECT_FALSE(listings.contains("PLATFORM MUSEUM"));
  EXPECT_THAT(run.messages, HasSubstr("left out 1 in no state"));
  EXPECT_THAT(run.messages, HasSubstr("changed 1 states taken from the Census outline"));
}

TEST(BuildCommand, ReportsEveryFaultyRowByRecordNumberAndKeepsTheOldFile) {
  TempDir dir;
  const std::string good = "MUSEUM,,,Name,1 Main St,Springfield,IL,62701,217,555-0100";
  // Record 2 spans two lines; record 3 holds two faults, record 5 another.
  writeText(dir / "in.csv", kCsvHeader + good + ",\"a, b\"" + kNoDesc.substr(1) + "39.8,-89.65\n" +
                                "ZOO,,,Name,1 Main St,Springfield,XX,62701," + "217,555-0100" +
                                kNoDesc + "99,-89.65\n" + good + kNoDesc + "39.8,-89.65\n" +
                                "CIRCUS,,,Name,1 Main St,Springfield,IL," + "62701,217,555-0100" +
                                kNoDesc + "39.8,-89.65\n");
  // An output file already there must survive a refused build unchanged, so the build may not
  // empty or replace it before all rows have passed.
  writeText(dir / "ROAMR.RL", "the old file");

  const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  const std::string at = (dir / "in.csv").string() + ":";
  EXPECT_THAT(run.messages, HasSubstr(at + "3:state: unknown state"));
  EXPECT_THAT(run.messages, HasSubstr(at + "3:latitude: latitude 99 out of range"));
  EXPECT_THAT(run.messages, HasSubstr(at + "5:subject1: unknown subject"));
  // Problems are counted, not rows: record 3 gives two, its state and its latitude, and record 5
  // gives one. The build therefore reads on after a fault, both within a row and to the rows
  // below.
  EXPECT_THAT(run.messages, HasSubstr("3 problems"));
  EXPECT_EQ(readText(dir / "ROAMR.RL"), "the old file");
  EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("in.csv", "ROAMR.RL"));
}

TEST(BuildCommand, AcceptsByteOrderMarkCrLfAndColumnsInAnyOrder) {
  TempDir dir;
  const std::string row =
      "MUSEUM,,,Name,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65";
  std::string fillers = fillerRows();
  writeText(dir / "plain.csv", kCsvHeader + row + "\n" + fillers);
  // The same listings with longitude and latitude first, a BOM and CR LF line ends.
  std::string moved;
  std::istringstream lines(row + "\n" + fillers);
  for (std::string line; std::getline(lines, line);) {
    // Finds the comma before the latitude by searching back from the one before the longitude, so
    // "...,39.8,-89.65" becomes "-89.65,39.8,...". Working from the end leaves commas in earlier
    // quoted cells alone; it needs each record to stand on one line.
    const size_t latitude = line.rfind(',', line.rfind(',') - 1);
    moved += line.substr(line.rfind(',') + 1) + "," +
             line.substr(latitude + 1, line.rfind(',') - latitude - 1) + "," +
             line.substr(0, latitude) + "\r\n";
  }
  writeText(dir / "other.csv", "\xEF\xBB\xBFlongitude,latitude," +
                                   kCsvHeader.substr(0, kCsvHeader.find(",latitude")) + "\r\n" +
                                   moved);
  ASSERT_EQ(buildFrom(dir / "plain.csv", dir / "A.RL").status, 0);
  const BuildRun run = buildFrom(dir / "other.csv", dir / "B.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  // With the columns moved, the last cell of a row is the twelfth description line, so a CR taken
  // as text would be stored there and the files would differ. A byte order mark left on the first
  // header cell would hide the longitude column.
  EXPECT_EQ(readText(dir / "B.RL"), readText(dir / "A.RL"));
}

// The program would take a file of no listings for a missing one.
TEST(BuildCommand, HeaderAloneIsRefusedAsTooFewListings) {
  TempDir dir;
  writeText(dir / "in.csv", kCsvHeader);
  const BuildRun run = buildFrom(dir / "in.csv", dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  // The message names the output file, not the CSV, since the fault is the number of listings it
  // would hold. The tests here whose builds succeed add fillerRows() to their own rows.
  EXPECT_THAT(run.messages, HasSubstr("ROAMR.RL: 0 listings: the program takes a file of fewer "
                                      "than 10 for a missing data file"));
  EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("in.csv"));
}

TEST(BuildCommand, AMissingInputIsReported) {
  TempDir dir;
  const BuildRun run = buildFrom(dir / "absent.csv", dir / "ROAMR.RL");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.messages, HasSubstr("absent.csv: cannot open"));
  EXPECT_THAT(filesIn(dir.path()), IsEmpty());
}

// A quote opens a cell only at its very start. If the mark were still in front of it, the quote
// would count as one inside a field, which is refused, so the mark has to go before the cells are
// split.
TEST(BuildCommand, AcceptsAByteOrderMarkBeforeAQuotedFirstCell) {
  TempDir dir;
  const std::string row =
      "MUSEUM,,,Name,1 Main St,Springfield,IL,62701,217,555-0100" + kNoDesc + "39.8,-89.65\n";
  writeText(dir / "plain.csv", kCsvHeader + row + fillerRows());
  writeText(dir / "quoted.csv",
            "\xEF\xBB\xBF\"subject1\"" + kCsvHeader.substr(8) + row + fillerRows());
  ASSERT_EQ(buildFrom(dir / "plain.csv", dir / "A.RL").status, 0);
  const BuildRun run = buildFrom(dir / "quoted.csv", dir / "B.RL");
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(readText(dir / "B.RL"), readText(dir / "A.RL"));
}

// A FIFO, a device or a folder, whatever its name, is refused by what stat says before any input
// is opened: opening a FIFO would wait for a writer. A reader that opened it anyway is let go by a
// writer after a few seconds, so that the fault fails the test rather than hanging it.
TEST(BuildCommand, AFifoADeviceOrAFolderIsRefusedBeforeAnyInputIsOpened) {
  TempDir dir;
  writeText(dir / "good.csv", kCsvHeader + fillerRows());
  const std::filesystem::path fifo = dir / "ff";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.csv");
  std::filesystem::create_symlink("/dev/null", dir / "null.csv");
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {fifo, "a FIFO"}, {dir / "null.csv", "a device"}, {dir / "folder.csv", "a folder"}};
  for (const auto& [input, kind] : cases) {
    // The faulty input comes second, after one that could be built, and the message below must be
    // the only one. Checking each input just before reading it would not be enough.
    const std::vector<std::filesystem::path> inputs = {dir / "good.csv", input};
    std::ostringstream err;
    // Runs on a thread of its own so that the wait below can time out. The task holds references
    // to inputs and err, which live until get() has returned.
    std::future<int> status = std::async(
        std::launch::async, [&] { return data::buildCommand(inputs, dir / "ROAMR.RL", err); });
    if (status.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << input << " was opened and waited for a writer";
      // Without O_NONBLOCK this open would itself wait if nobody were reading. With a reader
      // waiting it succeeds, and closing it at once gives that reader the end of the file, so that
      // get() below can return.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    // get() has to come before err is read: it waits for the task to end, after which nothing else
    // writes to the stream.
    EXPECT_EQ(status.get(), 1) << input;
    EXPECT_EQ(err.str(), "roamr-data: " + input.string() + ": is " + kind +
                             "; build reads a regular file, or standard input given as -\n");
  }
  EXPECT_THAT(filesIn(dir.path()),
              UnorderedElementsAre("good.csv", "ff", "folder.csv", "null.csv"));
}

// Header cells come from the input: in messages they are printable glyphs, cut to a sane length,
// so no escape sequence, NUL or flood of binary reaches the user's terminal.
TEST(BuildCommand, HeaderCellsArePrintableAndShortInMessages) {
  TempDir dir;
  // The piece with a NUL in it is given its length, 5; without it the string would end at the NUL
  // and lose all the bytes of that piece.
  const std::string hostile = "\x1B[2J\x1B]0;owned\x07\x9B" + std::string("\0\x01\x7F\xFF\xC3", 5) +
                              "\xE2\x80\xAE" + std::string(5000, '\x90');
  writeText(dir / "unknown.csv",
            kCsvHeader.substr(0, kCsvHeader.size() - 1) + "," + hostile + "\n");
  // The same cell twice, so that a message about a repeated column is held to the same rules as
  // one about an unknown column.
  writeText(dir / "twice.csv",
            kCsvHeader.substr(0, kCsvHeader.size() - 1) + "," + hostile + "," + hostile + "\n");
  for (const char* input : {"unknown.csv", "twice.csv"}) {
    SCOPED_TRACE(input);
    const BuildRun run = buildFrom(dir / input, dir / "ROAMR.RL");
    EXPECT_EQ(run.status, 1);
    // Control codes appear as their code page glyphs, ESC as a left arrow and BEL as a bullet,
    // while the plain text between them stays readable.
    EXPECT_THAT(run.messages, HasSubstr("\u2190[2J\u2190]0;owned\u2022"));
    std::istringstream lines(run.messages);
    for (std::string line; std::getline(lines, line);) {
      // The cell alone is over 5000 bytes, so a line can stay below 400 only if the cell was cut.
      EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
      for (size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte} << " in " << line;
        // No C1 control in its UTF-8 form (C2 80 to C2 9F), nor a direction override.
        if (byte == 0xC2 && i + 1 < line.size()) {
          // After C2 the second byte equals the character's code, so U+009B would be C2 9B and
          // fail here, while U+00A0 and above are printable and pass.
          ASSERT_GE(static_cast<unsigned char>(line[i + 1]), 0xA0) << line;
        }
        ASSERT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
