// Coverage of the listings that ship with the program: enough places, every subject, every
// state, and real neighbours for the cities of the geography table, judged by the same search
// box the geography search uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "listing/geography_table.h"
#include "listing/listing_record.h"
#include "listing/subject_vocabulary.h"
#include "query/search_box.h"
#include "roamr-data/commands/check_command.h"

namespace wayfarlex::testing {
namespace {

using Record = std::array<uint8_t, kBlockSize>;

// A reference, not a copy, so the tests go by the vocabulary's own table and a subject added there
// is tested here too.
constexpr const auto& kSubjects = kSubjectNames;

// One listing decoded once, so each test reads plain text.
struct Listing {
  // In field order. The tests demand text in the first slot; the second and third may be empty.
  std::array<std::string, 3> subjects;
  std::string name;
  std::string city;
  std::string state;
  float latitude = 0;
  float longitude = 0;
  std::array<std::string, field::kDescLineCount> description;

  // Compares whole subjects in all three slots. An empty subject would match a listing with an
  // unused slot, so countInside tests for that before it calls here.
  bool has(std::string_view subject) const {
    return std::find(subjects.begin(), subjects.end(), subject) != subjects.end();
  }
};

// A file that cannot be opened gives an empty list, not an error; the first test's ASSERT_TRUE and
// the minimum of 300 listings report that case.
std::vector<Record> readRecords() {
  std::ifstream in(WAYFARLEX_BUNDLED_DATA, std::ios::binary);
  std::vector<Record> records;
  Record record{};
  // A read that gets fewer than kBlockSize bytes puts the stream in a failed state, so a short
  // tail ends the loop and is not pushed. The size check in the first test is what notices such a
  // tail.
  while (in.read(reinterpret_cast<char*>(record.data()), kBlockSize)) {
    records.push_back(record);
  }
  return records;
}

// Reads and decodes the file afresh at each call, so the tests share no data and can run in any
// order. An exception from decodeField passes through to the calling test; the first test is the
// one that names the listing and field.
std::vector<Listing> readListings() {
  std::vector<Listing> listings;
  for (const Record& record : readRecords()) {
    const ListingBytes bytes(record);
    Listing l;
    l.subjects = {decodeField(bytes, field::kSubjectCode1),
                  decodeField(bytes, field::kSubjectCode2),
                  decodeField(bytes, field::kSubjectCode3)};
    l.name = decodeField(bytes, field::kPlaceName);
    l.city = decodeField(bytes, field::kCityName);
    l.state = decodeField(bytes, field::kStateCode);
    l.latitude = readCoordinate(decodeField(bytes, field::kLatitudeText));
    l.longitude = readCoordinate(decodeField(bytes, field::kLongitudeText));
    // descLine counts from 1 and the array from 0: description[0] holds descLine(1).
    for (int k = 1; k <= field::kDescLineCount; ++k) {
      l.description[k - 1] = decodeField(bytes, field::descLine(k));
    }
    listings.push_back(l);
  }
  return listings;
}

// Takes rows like "CA-Los Angeles". The length is tested first, which keeps text[2] in range and
// refuses a bare "CA-".
bool isCityRow(const GeographyRow& row) { return row.text.size() > 3 && row.text[2] == '-'; }

// With no subject given, a listing counts when it lies in the box; with one, it also has to carry
// that subject in one of its slots.
int countInside(const std::vector<Listing>& listings, const GeographyRow& centre, Range rangeCode,
                std::string_view subject = {}) {
  const SearchBox box = makeSearchBox(centre.latitude, centre.longitude, rangeCode);
  return static_cast<int>(std::count_if(listings.begin(), listings.end(), [&](const Listing& l) {
    return (subject.empty() || l.has(subject)) && box.contains(l.latitude, l.longitude);
  }));
}

// Compares the whole text, so a caller spells the row as the table does, state prefix and case
// included.
const GeographyRow& cityRow(std::string_view text) {
  const auto& table = geographyTable();
  const auto it = std::find_if(table.begin(), table.end(),
                               [&](const GeographyRow& row) { return row.text == text; });
  EXPECT_NE(it, table.end()) << text;
  return *it;
}

TEST(BundledData, IsWholeRecordsAndEveryFieldDecodes) {
  // Opened at its end, so tellg below gives the file's length in bytes.
  std::ifstream in(WAYFARLEX_BUNDLED_DATA, std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in) << "missing " << WAYFARLEX_BUNDLED_DATA;
  EXPECT_EQ(static_cast<long long>(in.tellg()) % kBlockSize, 0);

  const std::vector<Record> records = readRecords();
  for (size_t n = 0; n < records.size(); ++n) {
    const ListingBytes bytes(records[n]);
    for (const FieldSlot& slot : allFields()) {
      EXPECT_NO_THROW(decodeField(bytes, slot)) << "listing " << n + 1 << " " << slot.name;
    }
  }
}

TEST(BundledData, HoldsAtLeast300ListingsWithKnownSubjectsStatesAndPlaces) {
  const std::vector<Listing> listings = readListings();
  EXPECT_GE(listings.size(), 300U);

  std::set<std::string_view> states;
  for (const GeographyRow& row : geographyTable()) {
    // The prefixes of the city rows serve as the known state codes; the set folds a state's many
    // cities into one entry.
    if (isCityRow(row)) states.insert(row.text.substr(0, 2));
  }
  for (const Listing& l : listings) {
    SCOPED_TRACE(l.name);
    EXPECT_FALSE(l.name.empty());
    EXPECT_FALSE(l.subjects[0].empty()) << "a listing needs a first subject";
    for (const std::string& subject : l.subjects) {
      if (subject.empty()) continue;
      EXPECT_NE(std::find(kSubjects.begin(), kSubjects.end(), subject), kSubjects.end()) << subject;
    }
    EXPECT_TRUE(states.count(l.state) == 1) << l.state;
    // The file holds west longitude as a positive number; every place is in the 50 states.
    EXPECT_TRUE(18 < l.latitude && l.latitude < 72) << l.latitude;
    EXPECT_TRUE(66 < l.longitude && l.longitude < 180) << l.longitude;
  }
}

TEST(BundledData, EverySubjectIsOnAtLeastEightListings) {
  const std::vector<Listing> listings = readListings();
  for (std::string_view subject : kSubjects) {
    // Counts listings, not slots: a listing that named the subject twice would still add one.
    const auto count = std::count_if(listings.begin(), listings.end(),
                                     [&](const Listing& l) { return l.has(subject); });
    EXPECT_GE(count, 8) << subject;
  }
}

TEST(BundledData, EveryStateAndTheDistrictHaveAListing) {
  std::map<std::string, int> perState;
  for (const Listing& l : readListings()) ++perState[l.state];
  for (const GeographyRow& row : geographyTable()) {
    if (isCityRow(row)) {
      // Looking up with [] adds a zero entry for a state without listings, which fails here.
      // Afterwards the map holds the table's states as well as the listings' own, so a size above
      // 51 means a listing has a code the table lacks.
      EXPECT_GT(perState[std::string(row.text.substr(0, 2))], 0) << row.text;
    }
  }
  EXPECT_EQ(perState.size(), 51U);
}

TEST(BundledData, AtLeast60TableCitiesHaveAListingWithinTenMiles) {
  const std::vector<Listing> listings = readListings();
  int served = 0;
  for (const GeographyRow& row : geographyTable()) {
    if (isCityRow(row) && countInside(listings, row, Range::kLow) > 0) ++served;
  }
  EXPECT_GE(served, 60);
}

TEST(BundledData, LosAngelesHasAtLeastFiveMuseumsWithinTenMiles) {
  EXPECT_GE(countInside(readListings(), cityRow("CA-Los Angeles"), Range::kLow, "MUSEUM"), 5);
}

TEST(BundledData, KotzebueHasNoAquariumWithinHundredMiles) {
  // The no-match screen is shown with this search.
  EXPECT_EQ(countInside(readListings(), cityRow("AK-Kotzebue"), Range::kHigh, "AQUARIUM"), 0);
}

TEST(BundledData, NoPlaceIsListedTwice) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const Listing& l : readListings()) {
    // The key is the name together with the city, so two cities may each have a place of the same
    // name.
    EXPECT_TRUE(seen.insert({l.name, l.city}).second) << l.name << ", " << l.city;
  }
}

// The screen and the report put a blank line after the second description line: no sentence
// runs on across it, and check has nothing else to say of the file either.
TEST(BundledData, ChecksCleanWithEveryThirdDescriptionLineStartingASentence) {
  std::ostringstream out;
  EXPECT_EQ(data::checkCommand(WAYFARLEX_BUNDLED_DATA, out), 0);
  EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
}

// A description that starts below the blank line leaves three empty lines under the address;
// the text starts on the first line instead.
TEST(BundledData, NoDescriptionLeavesItsFirstLineEmpty) {
  for (const Listing& l : readListings()) {
    const auto& lines = l.description;
    // A line of blanks counts as empty here, and a listing with no description at all passes.
    const bool laterLineFilled = std::any_of(
        lines.begin() + 1, lines.end(),
        [](const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; });
    if (laterLineFilled) {
      EXPECT_NE(lines[0].find_first_not_of(' '), std::string::npos)
          << l.name << ", " << l.city << ": desc1 is empty but a later line is not";
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
