// build as a spreadsheet export meets it: names, subjects and states in any case, columns left
// out or added, semicolons or tabs, Windows-1252 or Latin-1 text, ZIP+4 and phone numbers as
// people write them. Each case builds the same listing, or is refused with one line that says
// what to change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/dump_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// The listing every case below holds, as dump writes it.
const std::string kListing =
    "MUSEUM,ART,,CAF\xC3\x89 EL NI\xC3\x91O,12 Main St,Santa Fe,NM,87501,505,555-0102,Old mill,"
    ",,,,,,,,,,,35.69,-105.94\n";

// The other listings of each file, as dump writes them.
std::string fillersDumped() { return fillerRows(); }

using Row = std::map<std::string, std::string>;  // by canonical column name

// The first listing as a person would type it, in mixed case. The expected dump has the name in
// capitals, so the accented letters have to be raised too. A column with no entry here is written
// as an empty cell.
Row listingRow() {
  return {{"subject1", "MUSEUM"},   {"subject2", "ART"},   {"name", "Caf\xC3\xA9 El Ni\xC3\xB1o"},
          {"street", "12 Main St"}, {"city", "Santa Fe"},  {"state", "NM"},
          {"zip", "87501"},         {"area_code", "505"},  {"phone", "555-0102"},
          {"desc1", "Old mill"},    {"latitude", "35.69"}, {"longitude", "-105.94"}};
}

// Must agree with fillerRows(), which gives the expected text of these rows. n needs two digits:
// 10 gives the phone 555-0110, while 1 would leave it a digit short. The area code stands both in
// its own column and in the phone, and the two have to match.
Row fillerRow(int n) {
  return {{"subject1", "PARK"},   {"name", "FILLER " + std::to_string(n)},
          {"street", "1 Elm St"}, {"city", "Bend"},
          {"state", "OR"},        {"zip", "97701"},
          {"area_code", "541"},   {"phone", "(541) 555-01" + std::to_string(n)},
          {"latitude", "44.05"},  {"longitude", "-121.31"}};
}

// A column as the case's header writes it, and the canonical name it stands for.
struct Column {
  std::string written;
  std::string canonical;  // empty for a column that is none of the listing's
};

std::vector<Column> allColumns() {
  std::vector<Column> columns;
  // The header's last character is its line end. Left in, it would become part of the last
  // column's name.
  std::istringstream names(kCsvHeader.substr(0, kCsvHeader.size() - 1));
  for (std::string name; std::getline(names, name, ',');) columns.push_back({name, name});
  return columns;
}

std::string csvOf(const std::vector<Column>& columns, char delimiter, const Row& first) {
  std::string text;
  const auto line = [&](const Row& row, bool header) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) text += delimiter;
      if (header) {
        text += columns[i].written;
      } else if (const auto it = row.find(columns[i].canonical); it != row.end()) {
        text += it->second;
      } else if (columns[i].canonical.empty()) {
        // A column that is none of the listing's gets some text, so that the build has to ignore a
        // filled column and not just an empty one. A listing column without a value stays empty.
        text += "x";
      }
    }
    text += "\r\n";
  };
  line({}, true);
  line(first, false);
  for (int n = 10; n < 20; ++n) line(fillerRow(n), false);
  return text;
}

struct BuildResult {
  int status;
  std::string messages;
  // Stays empty when the build fails, as there is then nothing to dump.
  std::string dumped;
};

// The caller owns the folder, so it can look at what the build left there after this returns. The
// input is always named in.csv, which the expected messages rely on.
BuildResult buildAndDump(const TempDir& dir, const std::string& csv,
                         data::TextEncoding encoding = data::TextEncoding::kUtf8) {
  writeText(dir / "in.csv", csv);
  std::ostringstream err;
  data::BuildOptions options;
  options.encoding = encoding;
  // Values in braces are worked out from left to right, so the messages are read after the build
  // has written them. As arguments of a function call they would have no such order.
  BuildResult result{data::buildCommand(dir / "in.csv", dir / "ROAMR.RL", err, options), err.str(),
                     ""};
  if (result.status == 0) {
    std::ostringstream out;
    std::ostringstream dumpErr;
    EXPECT_EQ(data::dumpCommand(dir / "ROAMR.RL", out, dumpErr), 0) << dumpErr.str();
    result.dumped = out.str();
  }
  return result;
}

TEST(SpreadsheetBuild, EachFormOfTheSameListingBuildsTheSameFile) {
  const std::vector<Column> all = allColumns();
  std::vector<Column> upper;
  for (const Column& c : all) {
    std::string written = c.written;
    // Works because the column names begin with a small ASCII letter: "name" becomes "Name". The
    // rest of the word is left as it is.
    written[0] = static_cast<char>(written[0] - 'a' + 'A');
    upper.push_back({written, c.canonical});
  }
  // The seven columns that the build asks for in its message about missing ones.
  const std::vector<Column> needed = {{"subject1", "subject1"},  {"name", "name"},
                                      {"city", "city"},          {"state", "state"},
                                      {"desc1", "desc1"},        {"latitude", "latitude"},
                                      {"longitude", "longitude"}};
  std::vector<Column> withExtras = all;
  // Put before the name, this column moves the later cells one place along, so the build has to
  // find fields by the header and not by position.
  withExtras.insert(withExtras.begin() + 3, {"Website", ""});
  withExtras.push_back({"email", ""});
  std::vector<Column> spaced = all;
  // Blanks at the ends, a blank or a hyphen inside a name, and capitals must make no difference to
  // which column is meant.
  for (Column& c : spaced) {
    if (c.canonical == "area_code") c.written = " Area Code ";
    if (c.canonical == "subject2") c.written = "Subject 2";
    if (c.canonical == "desc1") c.written = "DESC-1";
  }
  std::vector<Column> noAreaCode;
  for (const Column& c : all) {
    if (c.canonical != "area_code") noAreaCode.push_back(c);
  }

  Row lowerValues = listingRow();
  lowerValues["subject1"] = "Museum";
  lowerValues["subject2"] = " art";
  lowerValues["state"] = "nm";
  Row cp1252 = listingRow();
  // The bytes E9 and F1 are é and ñ in both Windows-1252 and Latin-1, so this one row serves the
  // cases for either set.
  cp1252["name"] = "Caf\xE9 El Ni\xF1o";
  Row zipPlusFour = listingRow();
  // The last four digits are dropped from the listing. The phone's area code agrees with the
  // column in one case, and is the sole source of it in the case without that column.
  zipPlusFour["zip"] = "87501-0123";
  zipPlusFour["phone"] = "(505) 555-0102";
  Row dotted = listingRow();
  // The area code cell is there but empty, so 505 has to come from the phone, after the leading +1
  // has been taken off.
  dotted["area_code"] = "";
  dotted["phone"] = "+1 505.555.0102";
  Row neededOnly = listingRow();
  neededOnly.erase("subject2");

  struct Case {
    std::string what;
    std::string csv;
    data::TextEncoding encoding;
    std::string expected;  // the first listing as dumped
    std::string message;   // a line of the messages
  };
  // Dump writes 24 fields whatever the input had, so the 17 columns left out show up as empty
  // ones.
  const std::string kNeededOnly =
      "MUSEUM,,,CAF\xC3\x89 EL NI\xC3\x91O,,Santa Fe,NM,,,,Old mill,,,,,,,,,,,,35.69,-105.94\n";
  const Case cases[] = {
      {"as written by dump", csvOf(all, ',', listingRow()), data::TextEncoding::kUtf8, kListing,
       "24 columns separated by commas"},
      {"names in capitals, subjects and state in small letters", csvOf(upper, ',', lowerValues),
       data::TextEncoding::kUtf8, kListing, ""},
      {"only the columns needed", csvOf(needed, ',', neededOnly), data::TextEncoding::kUtf8,
       kNeededOnly, "7 columns separated by commas"},
      {"columns of its own", csvOf(withExtras, ',', listingRow()), data::TextEncoding::kUtf8,
       kListing, "warning: columns Website, email are not a listing field, ignored"},
      {"names with blanks and hyphens", csvOf(spaced, ',', listingRow()), data::TextEncoding::kUtf8,
       kListing, ""},
      {"semicolons", csvOf(all, ';', listingRow()), data::TextEncoding::kUtf8, kListing,
       "24 columns separated by semicolons"},
      {"tabs", csvOf(all, '\t', listingRow()), data::TextEncoding::kUtf8, kListing,
       "24 columns separated by tabs"},
      {"Windows-1252", csvOf(all, ',', cp1252), data::TextEncoding::kWindows1252, kListing, ""},
      {"Latin-1", csvOf(all, ',', cp1252), data::TextEncoding::kLatin1, kListing, ""},
      {"ZIP+4, phone with its area code", csvOf(all, ';', zipPlusFour), data::TextEncoding::kUtf8,
       kListing, ""},
      {"area code from the phone", csvOf(all, ',', dotted), data::TextEncoding::kUtf8, kListing,
       ""},
      {"no area code column", csvOf(noAreaCode, ',', zipPlusFour), data::TextEncoding::kUtf8,
       kListing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const BuildResult result = buildAndDump(dir, c.csv, c.encoding);
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string fillers = fillersDumped();
    // Chosen by the case's title: whoever rewords that title has to change it here as well.
    if (c.what == "only the columns needed") {
      // Without street, ZIP and phone columns the fillers lack them too.
      fillers.clear();
      for (int n = 10; n < 20; ++n) {
        // State is the 7th field and latitude the 23rd, so 16 commas lie between them: the 4 after
        // OR and these 12.
        fillers += "PARK,,,FILLER " + std::to_string(n) + ",,Bend,OR,,,," + std::string(12, ',') +
                   "44.05,-121.31\n";
      }
    }
    // The whole dump is compared, so a form that spoils a filler row fails as well as one that
    // spoils the first listing.
    EXPECT_EQ(result.dumped, kCsvHeader + c.expected + fillers);
    // An empty message is found in any text, so those cases check the dump alone.
    EXPECT_THAT(result.messages, HasSubstr(c.message));
  }
}

// A fault of the whole file is one line, which says what to change; nothing is written.
TEST(SpreadsheetBuild, AFileItCannotUseIsRefusedInOneLineThatSaysWhatToChange) {
  const std::vector<Column> all = allColumns();
  std::string noHeader = csvOf(all, ',', listingRow());
  noHeader.erase(0, noHeader.find('\n') + 1);
  std::vector<Column> noCoordinates;
  for (const Column& c : all) {
    if (c.canonical != "latitude" && c.canonical != "longitude") noCoordinates.push_back(c);
  }
  Row cp1252 = listingRow();
  // In UTF-8 the byte E9 starts a character of three bytes, but the delimiter follows it at once.
  // The file is built as UTF-8, the default, so this cell cannot be read.
  cp1252["name"] = "Caf\xE9";
  struct Case {
    std::string csv;
    std::string line;  // the one line, after the file's name
  };
  // The first two messages are given up to their line end. The third stops before its end, so what
  // follows there is not checked.
  const Case cases[] = {
      {noHeader,
       ":1: no header row: the first line names none of the columns; add a line of "
       "column names first, at least subject1, name, city, state, desc1, latitude, "
       "longitude\n"},
      {csvOf(noCoordinates, ';', listingRow()),
       ":1: missing columns latitude, longitude: the header needs subject1, name, city, state, "
       "desc1, latitude, longitude (any order, any case); the other columns may be left out\n"},
      {csvOf(all, ',', cp1252),
       ":2:name: not valid UTF-8: the file is in another character set; for Windows-1252 "
       "(Excel's CSV) give --encoding=windows-1252, for ISO-8859-1 --encoding=latin1; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    const BuildResult result = buildAndDump(dir, c.csv);
    EXPECT_EQ(result.status, 1);
    const std::string line = "roamr-data: " + (dir / "in.csv").string() + c.line;
    EXPECT_THAT(result.messages, HasSubstr(line));
    // That line, and at most the line naming the delimiter before it.
    EXPECT_LE(std::count(result.messages.begin(), result.messages.end(), '\n'), 2)
        << result.messages;
    // Neither an output nor a temporary file may stay beside the input.
    EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("in.csv"));
  }
}

// A cell of no known form names the forms it may take. (Short text of no known form that fits
// its field, as build always took it, is kept as written.)
TEST(SpreadsheetBuild, ACellOfNoKnownFormNamesTheFormsItMayTake) {
  struct Case {
    std::string column;
    std::string value;
    std::string reason;
  };
  // Each case spoils one cell of a row that builds otherwise. The area code 212 is of a good form
  // by itself and is refused because the row still says 505.
  const Case cases[] = {
      {"zip", "87501-12",
       "zip: not of a known form: \"87501-12\"; write 5 digits, or ZIP+4 as "
       "87501-4321"},
      {"phone", "555-0102 / 3",
       "phone: not of a known form: \"555-0102 / 3\"; write "
       "555-0102 or (505) 555-0102"},
      {"area_code", "(5055)",
       "area_code: not of a known form: \"(5055)\"; write 3 digits, such "
       "as 505"},
      {"phone", "(212) 555-0102",
       "phone: area code 212 differs from area_code 505; leave one "
       "of them out"},
      {"state", "New Mexic",
       "state: unknown state \"New Mexic\": the two-letter code or the name of one of "
       "the 50 states or DC, such as NM or New Mexico"},
      {"latitude", "35,69",
       "latitude: not a plain decimal number: \"35,69\"; write signed "
       "decimal degrees, such as -105.94"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Row row = listingRow();
    row[c.column] = c.value;
    TempDir dir;
    // Semicolons keep "35,69" in one cell. Between commas it would be split in two and would move
    // the cells after it.
    const BuildResult result = buildAndDump(dir, csvOf(allColumns(), ';', row));
    EXPECT_EQ(result.status, 1);
    // The line end is part of what is looked for, so the reason must be the last thing on its
    // line.
    EXPECT_THAT(result.messages,
                HasSubstr("roamr-data: " + (dir / "in.csv").string() + ":2:" + c.reason + "\n"));
    EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre("in.csv"));
  }
}

// What Excel and LibreOffice save: other names for the columns, empty columns and rows of bare
// delimiters after the table, state names, line breaks, dashes and long text in a cell, an
// extension on a phone, CR line ends, and Unicode text with its byte-order mark. Each builds.
TEST(SpreadsheetBuild, WhatSpreadsheetsSaveBuilds) {
  // Gives columns other header texts, looked up by canonical name. A key that is no canonical name
  // changes nothing and raises no error.
  const auto renamed = [](const std::map<std::string, std::string>& names) {
    std::vector<Column> columns = allColumns();
    for (Column& c : columns) {
      if (const auto it = names.find(c.canonical); it != names.end()) c.written = it->second;
    }
    return columns;
  };
  const auto withRow = [](const std::map<std::string, std::string>& cells) {
    Row row = listingRow();
    for (const auto& [column, value] : cells) row[column] = value;
    return row;
  };
  // The search goes on after the text just put in. The case that turns a line end into a comma and
  // a line end would otherwise find its own result again and not stop.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
  // Unicode text as a spreadsheet saves it: UTF-16, little-endian, with its byte-order mark.
  const auto utf16 = [](const std::string& ascii) {
    // The mark FF FE, then each character as its byte and a zero byte: C is 43 00. That holds for
    // ASCII alone, which is why this case is given the name Cafe without its accent.
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  };
  const std::string plain = csvOf(allColumns(), ',', listingRow());
  const std::string ascii = csvOf(allColumns(), ',', withRow({{"name", "Cafe"}}));
  const std::string kAsciiListing = replaced(kListing, "CAF\xC3\x89 EL NI\xC3\x91O", "CAFE");
  // Without a blank or a full stop there is nowhere good to break it, so it is cut by width: 70,
  // 70 and 30 characters. They land in the third, fourth and fifth description fields.
  const std::string longText(170, 'w');
  struct Case {
    std::string what;
    std::string csv;
    std::string expected;  // the first listing as dumped
    std::string message;   // a line of the messages
  };
  // The trailing comma is added to every line, so the header gets a 25th column without a name. Of
  // the two rows of bare commas one has 5 cells and the other the full 24, and both are skipped.
  // The line break comes inside quotes, since without them it would end the row; its two halves
  // become two description lines.
  const Case cases[] = {
      {"Description, Zip Code, Telephone",
       csvOf(renamed({{"desc1", "Description"}, {"zip", "Zip Code"}, {"phone", "Telephone"}}), ',',
             listingRow()),
       kListing, ""},
      {"lat and lon",
       csvOf(renamed({{"latitude", "lat"}, {"longitude", "lon"}}), ',', listingRow()), kListing,
       ""},
      {"Y and X", csvOf(renamed({{"latitude", "Y"}, {"longitude", "X"}}), ';', listingRow()),
       kListing, ""},
      {"a trailing empty column", replaced(plain, "\r\n", ",\r\n"), kListing,
       "in.csv: 1 column without a name skipped"},
      {"rows of bare commas after the data", plain + ",,,,\r\n" + std::string(23, ',') + "\r\n",
       kListing, "in.csv: 2 rows of only delimiters skipped"},
      {"a state name", csvOf(allColumns(), ',', withRow({{"state", "new mexico"}})), kListing, ""},
      {"a line break in a cell", csvOf(allColumns(), ',', withRow({{"desc1", "\"Old\nmill\""}})),
       replaced(kListing, "Old mill,,", "Old,mill,"),
       "changed 1 line breaks and tabs taken as blanks or new description lines"},
      {"an en dash", csvOf(allColumns(), ',', withRow({{"desc1", "Old \xE2\x80\x93 mill"}})),
       replaced(kListing, "Old mill", "Old - mill"),
       "changed 1 characters given their plain reading"},
      // No sentence ends before the blank line after the second line: it starts after it.
      {"a description of 170 characters", csvOf(allColumns(), ',', withRow({{"desc1", longText}})),
       replaced(
           kListing, "Old mill,,,,",
           ",," + std::string(70, 'w') + "," + std::string(70, 'w') + "," + std::string(30, 'w')),
       ""},
      {"an extension on the phone",
       csvOf(allColumns(), ',', withRow({{"phone", "555-0102 ext. 5"}})), kListing,
       "changed 1 phone extensions dropped"},
      {"CR line ends", replaced(plain, "\r\n", "\r"), kListing, ""},
      {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + plain, kListing, ""},
      {"UTF-16 with its byte-order mark", utf16(ascii), kAsciiListing, "in.csv: UTF-16 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // No encoding is given, so UTF-16 has to be known from its mark, even though the default is
    // UTF-8.
    const BuildResult result = buildAndDump(dir, c.csv);
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.dumped, kCsvHeader + c.expected + fillersDumped());
    EXPECT_THAT(result.messages, HasSubstr(c.message));
    // A renamed column must be taken as a listing field, and not passed over with a warning.
    EXPECT_THAT(result.messages, Not(HasSubstr("not a listing field")));
  }
}

// "-" is standard input; the messages call it so.
TEST(SpreadsheetBuild, ADashReadsStandardInput) {
  TempDir dir;
  std::istringstream input(csvOf(allColumns(), ',', listingRow()));
  // Standard input is read from the string for the length of the build. The old buffer is kept so
  // that it can be put back.
  std::streambuf* const saved = std::cin.rdbuf(input.rdbuf());
  std::ostringstream err;
  const int status = data::buildCommand("-", dir / "ROAMR.RL", err);
  // Put back before the first check: a failed ASSERT leaves the test at once, and std::cin would
  // then point to a buffer that no longer exists.
  std::cin.rdbuf(saved);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_THAT(err.str(), HasSubstr("roamr-data: standard input: 24 columns separated by commas"));
  std::ostringstream out;
  std::ostringstream dumpErr;
  ASSERT_EQ(data::dumpCommand(dir / "ROAMR.RL", out, dumpErr), 0);
  EXPECT_EQ(out.str(), kCsvHeader + kListing + fillersDumped());
}

// A UTF-8 file built as a single-byte set is still built, but said to read as UTF-8: its "é"
// is stored as "Ã©".
TEST(SpreadsheetBuild, UtfEightTextReadAsASingleByteSetIsWarnedOf) {
  // Phone is the 10th field and latitude the 23rd, hence the 13 commas.
  const std::string utf8Row =
      "MUSEUM,,,CAF\xC3\xA9 CR\xC3\xA8ME,1 Elm St,Bend,OR,97701,541,555-0100" +
      std::string(13, ',') + "44.05,-121.31\n";
  // E9 is followed by a blank and E8 by M, so neither can start a UTF-8 character. This text
  // cannot be taken for UTF-8 and must give no warning.
  const std::string latin1Row = "MUSEUM,,,CAF\xE9 CR\xE8ME,1 Elm St,Bend,OR,97701,541,555-0100" +
                                std::string(13, ',') + "44.05,-121.31\n";
  struct Case {
    std::string row;
    data::TextEncoding encoding;
    bool warned;
  };
  // The same UTF-8 bytes are warned of under both single-byte sets and not when named for what
  // they are, so it is the mismatch that counts and not the accents.
  const std::vector<Case> cases = {{utf8Row, data::TextEncoding::kLatin1, true},
                                   {utf8Row, data::TextEncoding::kWindows1252, true},
                                   {latin1Row, data::TextEncoding::kLatin1, false},
                                   {utf8Row, data::TextEncoding::kUtf8, false}};
  for (const Case& c : cases) {
    TempDir dir;
    const BuildResult result = buildAndDump(dir, kCsvHeader + c.row + fillerRows(), c.encoding);
    // The warning does not stop the build.
    EXPECT_EQ(result.status, 0) << result.messages;
    const std::string warning =
        "in.csv:2:name: warning: the text reads as UTF-8 (\"CAF\xC3\xA9 "
        "CR\xC3\xA8ME\"); if the file is UTF-8, build it with "
        "--encoding=utf-8\n";
    // Compared both ways: a warning that appears where none is due fails the test just as a
    // missing one does.
    EXPECT_EQ(result.messages.find(warning) != std::string::npos, c.warned) << result.messages;
  }
}

}  // namespace
}  // namespace wayfarlex::testing
