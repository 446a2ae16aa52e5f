// A search read from the sidecar must answer exactly as the scan of the listings: on random files
// with unreadable coordinates, damaged names, names in small letters and a short last listing,
// every kind of search gives the same marks, count, first and last match, last listing read,
// ending and error number with a matching sidecar beside the file as without one. And a sidecar
// damaged in any one of its checked blocks is seen to fail that block's check, while every
// answer stays the scan's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "fixtures/scratch_files.h"
#include "listing/geography_table.h"
#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/sidecar_layout.h"
#include "listing/subject_vocabulary.h"
#include "query/criteria.h"
#include "query/geography_match.h"
#include "query/great_circle.h"
#include "query/indexed_answer.h"
#include "query/name_match.h"
#include "query/query_run.h"
#include "query/search_box.h"

namespace wayfarlex::testing {
namespace {

using Record = std::array<uint8_t, kBlockSize>;

// Everything a caller of a search can see of its outcome, but which sidecar was found.
struct Answer {
  QueryEnd end = QueryEnd::kComplete;
  MatchMarks marks;
  int32_t matchCount = 0;
  int32_t firstMatch = 0;
  int32_t lastMatch = 0;
  int32_t blockCount = 0;
  int32_t recNum = 0;
  int errorNumber = 0;

  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  return out << "end " << static_cast<int>(a.end) << ", count " << a.matchCount << ", first "
             << a.firstMatch << ", last " << a.lastMatch << ", listings " << a.blockCount
             << ", RecNum " << a.recNum << ", error " << a.errorNumber;
}

Answer answerOf(const QueryOutcome& outcome) {
  const Selection& s = outcome.selection;
  return {outcome.end, s.MatchList,        s.MatchCount,   s.FirstMatch,
          s.LastMatch, outcome.BlockCount, outcome.RecNum, outcome.errorNumber};
}

// The first listing whose mark differs, for a failure's message.
std::string firstDifferentMark(const Answer& got, const Answer& wanted) {
  const size_t size = std::max(got.marks.size(), wanted.marks.size());
  for (size_t n = 1; n < size; ++n) {
    const bool a = n < got.marks.size() && got.marks.selected(n);
    const bool b = n < wanted.marks.size() && wanted.marks.selected(n);
    if (a != b) return "listing " + std::to_string(n) + (a ? " selected" : " not selected");
  }
  return "the same marks";
}

// One search as the criteria form, the name entry or find leaves it, and how to say it.
struct Search {
  Criteria criteria;
  std::string words;
};

// A data file of random listings round a few of the table's cities.
class RandomListings {
 public:
  RandomListings(uint32_t seed, int count) : random_(seed) {
    const auto& table = geographyTable();
    std::vector<const GeographyRow*> cities;
    for (const GeographyRow& row : table) {
      if (row.kind == GeographyKind::kCity) cities.push_back(&row);
    }
    for (int k = 0; k < 2 + static_cast<int>(random_() % 4); ++k) {
      centres_.push_back(cities[random_() % cities.size()]);
    }
    // Most files read cleanly; some have an unreadable coordinate now and then, a few often.
    const uint32_t damage = random_() % 10;
    const double unreadable = damage < 5 ? 0 : damage < 9 ? 3.0 / count : 0.01;
    const double damagedName = random_() % 3 == 0 ? 0.02 : 0;
    for (int n = 0; n < count; ++n) add(unreadable, damagedName);
    // A short last listing now and then: a tail of half a listing or more is one listing more,
    // filled with blanks; a shorter one is no listing.
    if (random_() % 3 == 0) {
      const size_t length = 1 + random_() % (kBlockSize - 1);
      add(0, damagedName);
      records_.back().resize(length);
    }
  }

  void write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::vector<uint8_t>& record : records_) {
      out.write(reinterpret_cast<const char*>(record.data()),
                static_cast<std::streamsize>(record.size()));
    }
    ASSERT_TRUE(out.good()) << "could not write " << file;
  }

  const std::vector<const GeographyRow*>& centres() const { return centres_; }
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& states() const { return states_; }

 private:
  static constexpr std::array<const char*, 24> kWords = {"ZOO",
                                                         "MUSEUM",
                                                         "OF",
                                                         "THE",
                                                         "NORTH",
                                                         "AMERICAN",
                                                         "ART",
                                                         "HARBOR",
                                                         "PARK",
                                                         "A",
                                                         "CAVE",
                                                         "SAN",
                                                         "ANA",
                                                         "ANNA",
                                                         "NANA",
                                                         "BANANA",
                                                         "1ST",
                                                         "ST.",
                                                         "CAF\x82",
                                                         "\x90T\x90",
                                                         "NI\xA4O",
                                                         "\x8E"
                                                         "BC",
                                                         "AMERICANA",
                                                         "XQ"};

  std::string randomName() {
    switch (random_() % 12) {
      case 0:
        return "";
      case 1:
        // The whole field, no padding left.
        return std::string(40, static_cast<char>('A' + random_() % 3));
      default:
        break;
    }
    std::string name;
    const int words = 1 + static_cast<int>(random_() % 5);
    for (int k = 0; k < words; ++k) {
      if (k > 0) name += random_() % 8 == 0 ? "  " : " ";
      name += kWords[random_() % kWords.size()];
    }
    name.resize(std::min<size_t>(name.size(), 40));
    // Some files come from elsewhere with their names in small letters, wholly or in part.
    if (random_() % 6 == 0) {
      for (char& c : name) {
        if (c >= 'A' && c <= 'Z' && random_() % 3 != 0) c = static_cast<char>(c - 'A' + 'a');
      }
      for (char& c : name) {
        if (c == '\x90') c = '\x82';  // the small e acute
      }
    }
    return name;
  }

  // A coordinate's text, at most 8 characters as the field holds it.
  static std::string numberText(double value, int decimals, bool leadingBlank = false) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), leadingBlank ? " %.*f" : "%.*f", decimals, value);
    return std::string(text.data()).substr(0, 8);
  }

  // The text that reads as exactly `edge`, if one fits the field; else the nearest.
  static std::string edgeText(float edge) {
    for (int decimals = 5; decimals >= 0; --decimals) {
      std::string text = numberText(edge, decimals);
      if (readCoordinate(text) == edge) return text;
    }
    return numberText(edge, 5);
  }

  std::pair<std::string, std::string> randomCoordinates() {
    const GeographyRow& centre = *centres_[random_() % centres_.size()];
    const uint32_t kind = random_() % 20;
    if (kind == 0) {
      // On an edge of a city's box, or as near it as the field's text can come: outside.
      static constexpr std::array<Range, 3> kBoxRanges = {Range::kLow, Range::kMedium,
                                                          Range::kHigh};
      const SearchBox box = makeSearchBox(centre.latitude, centre.longitude,
                                          kBoxRanges[random_() % kBoxRanges.size()]);
      std::string lat = numberText(centre.latitude, 4);
      std::string lon = numberText(centre.longitude, 4);
      switch (random_() % 5) {
        case 0:
          lat = edgeText(box.latMin);
          break;
        case 1:
          lat = edgeText(box.latMax);
          break;
        case 2:
          lon = edgeText(box.lonMin);
          break;
        case 3:
          lon = edgeText(box.lonMax);
          break;
        default:
          lat = edgeText(box.latMax);
          lon = edgeText(box.lonMin);
          break;
      }
      return {lat, lon};
    }
    if (kind < 14) {
      static constexpr std::array<double, 4> kSpreads = {0.02, 0.15, 0.6, 1.5};
      std::normal_distribution<double> offset(0, kSpreads[random_() % kSpreads.size()]);
      const double lat = centre.latitude + offset(random_);
      const double lon = centre.longitude + offset(random_);
      return {numberText(lat, 4, random_() % 7 == 0), numberText(lon, 4)};
    }
    if (kind < 17) {
      // On round values: the edges of a grid's cells.
      static constexpr std::array<double, 7> kSteps = {1, 2, 4, 8, 10, 16, 100};
      const double step = kSteps[random_() % kSteps.size()];
      std::uniform_real_distribution<double> offset(-1.5, 1.5);
      const double lat = std::round((centre.latitude + offset(random_)) * step) / step;
      const double lon = std::round((centre.longitude + offset(random_)) * step) / step;
      return {numberText(lat, static_cast<int>(random_() % 5)),
              numberText(lon, static_cast<int>(random_() % 5))};
    }
    if (kind < 18) {
      std::uniform_real_distribution<double> lat(15, 75);
      std::uniform_real_distribution<double> lon(60, 180);
      return {numberText(lat(random_), 4), numberText(lon(random_), 4)};
    }
    // Texts that read as no place on the map, or as a number off it.
    static constexpr std::array<const char*, 18> kOdd = {
        "0",       "",         "   ",      "N/A",      "-33.8688", "-151.209",
        "90.0000", "-90.0000", "180.0000", "360.0000", "999.9999", "-999.999",
        "1e5",     "+34.05",   "34.05.1",  ".5",       "-.5",      "34,05"};
    return {kOdd[random_() % kOdd.size()], kOdd[random_() % kOdd.size()]};
  }

  std::string randomSubject() {
    switch (random_() % 12) {
      case 0:
        return "not used";
      case 1:
        return "";
      case 2:
        return "museum";
      default:
        // Most listings carry one of a few subjects, so a search finds some.
        return std::string(
            kSubjectNames[random_() % (random_() % 2 == 0 ? 4 : kSubjectNames.size())]);
    }
  }

  void add(double unreadable, double damagedName) {
    static constexpr std::array<const char*, 6> kStates = {"CA", "TX", "NY", "WA", "xx", "C"};
    std::uniform_real_distribution<double> chance(0, 1);
    FixtureListing listing;
    listing.subject1 = randomSubject();
    listing.subject2 = random_() % 2 == 0 ? randomSubject() : "";
    listing.subject3 = random_() % 3 == 0 ? randomSubject() : "";
    listing.state = kStates[random_() % kStates.size()];
    listing.name = randomName();
    std::tie(listing.latitude, listing.longitude) = randomCoordinates();
    Record record = encodeListing(listing);
    const auto poke = [&](const FieldSlot& slot, uint8_t byte) {
      record[static_cast<size_t>(slot.offset) + random_() % static_cast<size_t>(slot.width)] = byte;
    };
    if (chance(random_) < unreadable) {
      // A byte below the offset decodes to nothing: the city test's error 5.
      poke(random_() % 2 == 0 ? field::kLatitudeText : field::kLongitudeText,
           static_cast<uint8_t>(random_() % kScrambleOffset));
    } else if (random_() % 50 == 0) {
      // A byte that decodes but is no digit ends the number there.
      poke(field::kLongitudeText, static_cast<uint8_t>('x' + kScrambleOffset));
    }
    if (chance(random_) < damagedName) {
      for (int k = 0; k < 1 + static_cast<int>(random_() % 3); ++k) {
        poke(field::kPlaceName,
             static_cast<uint8_t>(random_() % 2 == 0 ? random_() % kScrambleOffset
                                                     : random_() % 256));
      }
    }
    records_.emplace_back(record.begin(), record.end());
    names_.push_back(listing.name);
    states_.push_back(listing.state);
  }

  std::mt19937 random_;
  std::vector<const GeographyRow*> centres_;
  std::vector<std::vector<uint8_t>> records_;
  std::vector<std::string> names_;
  std::vector<std::string> states_;
};

// Subjects as the criteria form leaves them: up to three of the lists' entries, only the first
// "all subjects" kept; now and then a text no list holds.
void setRandomSubjects(std::mt19937& random, Criteria& c) {
  std::array<std::string, 3> lists;
  for (std::string& list : lists) {
    const uint32_t pick = random() % 24;
    list = pick < 3   ? "all subjects"
           : pick < 8 ? "not used"
                      : std::string(kSubjectNames[random() % (random() % 2 == 0 ? 4 : 17)]);
  }
  if (random() % 12 == 0) {
    lists[random() % 3] = "museum";
  } else {
    const auto all = std::find(lists.begin(), lists.end(), "all subjects");
    for (auto other = lists.begin(); all != lists.end() && other != lists.end(); ++other) {
      if (other != all) *other = "not used";
    }
  }
  c.Subject1 = lists[0];
  c.Subject2 = lists[1];
  c.Subject3 = lists[2];
}

constexpr std::array<Range, 3> kRanges = {Range::kLow, Range::kMedium, Range::kHigh};
constexpr std::array<const char*, 3> kRangeTexts = {"10 miles  16 km", "50 miles  81 km",
                                                    "100 miles  161 km"};

void setRow(Criteria& c, const GeographyRow& row) {
  c.SearchType = SearchKind::kGeography;
  c.GeoChoice = std::string(row.text);
  c.CenterLat = row.latitude;
  c.CenterLon = row.longitude;
  c.RangeCode = Range::kMedium;
}

// A name search's text as typed: pieces of the file's names of every length, inner blanks,
// broad texts, texts found nowhere, too long, or with a character no name can hold.
std::string randomTypedName(std::mt19937& random, const RandomListings& file) {
  static constexpr std::array<const char*, 19> kTexts = {
      "A",       "E",    "ZOO", "OF THE", "HARBOR MUSEUM", "QQQ", "XQZ",  "ANA",       "AN", "zoo",
      "caf\x82", "\x90", "N",   "  A  ",  "NANA",          "  ",  "\xFF", "MUSEUM OF", "O T"};
  const uint32_t kind = random() % 10;
  if (kind < 5) {
    const std::string& name = file.names()[random() % file.names().size()];
    if (!name.empty()) {
      const size_t length = 1 + random() % std::min<size_t>(name.size(), 9);
      return name.substr(random() % (name.size() - length + 1), length);
    }
  }
  if (kind == 5) return std::string(40 + random() % 2, 'A');
  if (kind == 6) {
    std::string text;
    for (int k = 0; k < 3; ++k) text += static_cast<char>("ABNOZ "[random() % 6]);
    return text;
  }
  return kTexts[random() % kTexts.size()];
}

Search randomSearch(std::mt19937& random, const RandomListings& file) {
  Search search;
  Criteria& c = search.criteria;
  const auto& table = geographyTable();
  const uint32_t kind = random() % 12;
  if (kind < 3) {
    c.SearchType = SearchKind::kName;
    c.SearchName = nameSearchText(randomTypedName(random, file));
    c.NameShown = c.SearchName;
    search.words = "name \"" + c.SearchName + "\"";
    return search;
  }
  if (kind < 4) {
    const auto country = std::find_if(table.begin() + 1, table.end(), [](const GeographyRow& row) {
      return row.kind == GeographyKind::kCountry;
    });
    setRow(c, random() % 2 == 0 ? table[0] : *country);
  } else if (kind < 5) {
    // A state of the file's listings, or any.
    const std::string code = file.states()[random() % file.states().size()];
    std::vector<const GeographyRow*> states;
    for (const GeographyRow& row : table) {
      if (row.kind == GeographyKind::kState && (random() % 8 == 0 || row.stateCode == code)) {
        states.push_back(&row);
      }
    }
    if (states.empty()) states.push_back(&table[1]);
    setRow(c, *states[random() % states.size()]);
  } else if (kind < 9) {
    // Mostly a city the listings lie round, at each range.
    const GeographyRow* row = file.centres()[random() % file.centres().size()];
    while (random() % 4 == 0 || row->kind != GeographyKind::kCity) {
      row = &table[random() % table.size()];
    }
    setRow(c, *row);
    const size_t range = random() % kRanges.size();
    c.RangeCode = kRanges[range];
    c.RangeText = kRangeTexts[range];
  } else {
    // find's --near: a box round any point, the whole country's row with it. Some round a
    // pole or across the 180th meridian, where the box spans every longitude.
    setRow(c, table[0]);
    const GeographyRow& centre = *file.centres()[random() % file.centres().size()];
    std::uniform_real_distribution<double> offset(-1, 1);
    double lat = centre.latitude + offset(random);
    double lon = -(centre.longitude + offset(random));
    const uint32_t where = random() % 10;
    if (where == 0) lat = 89.9;
    if (where == 1) lon = 179.99;
    if (where == 2) {
      lat = std::round(lat);
      lon = std::round(lon);
    }
    static constexpr std::array<double, 7> kMiles = {0, 0.5, 5, 25, 60, 150, 900};
    const double miles = kMiles[random() % kMiles.size()];
    c.NearBox = boxAround(lat, lon, miles);
    if (where == 3 || where == 4) {
      // A box whose edges lie on eighths of a degree, as the listings on round values do.
      const auto eighths = [&random](double at) {
        return static_cast<float>((std::round(at * 8) + static_cast<double>(random() % 3)) / 8);
      };
      c.NearBox = SearchBox{eighths(lat - 0.4), eighths(lat + 0.2), eighths(-lon - 0.4),
                            eighths(-lon + 0.2)};
    }
    search.words = "--near=" + std::to_string(lat) + "," + std::to_string(lon) +
                   " --radius=" + std::to_string(miles) + " (box " +
                   std::to_string(c.NearBox->latMin) + " " + std::to_string(c.NearBox->latMax) +
                   " " + std::to_string(c.NearBox->lonMin) + " " +
                   std::to_string(c.NearBox->lonMax) + "), ";
  }
  setRandomSubjects(random, c);
  search.words +=
      c.GeoChoice + " " + c.RangeText + ": " + c.Subject1 + "/" + c.Subject2 + "/" + c.Subject3;
  return search;
}

// One random data file in two folders: alone, for the scan, and with its sidecar beside it.
class SearchedFile {
 public:
  SearchedFile(uint32_t seed, int listings) : listings_(seed, listings) {
    listings_.write(scanned_ / "ROAMR.RL");
    listings_.write(data());
    writeSidecar();
  }

  std::filesystem::path data() const { return indexed_ / "ROAMR.RL"; }
  std::filesystem::path sidecar() const { return sidecarPathFor(data()); }
  const RandomListings& listings() const { return listings_; }
  int32_t listingCount() const { return listingCountForLength(std::filesystem::file_size(data())); }

  // The search's outcome without the sidecar (the scan) or with it, and whether the sidecar,
  // when looked for, was found to match.
  Answer scan(const Search& search) const { return answerOf(runQuery(search.criteria, plain())); }
  Answer search(const Search& search, SidecarStatus* status = nullptr) const {
    const QueryOutcome outcome = runQuery(search.criteria, open());
    if (status != nullptr) *status = outcome.sidecar;
    return answerOf(outcome);
  }

  RandomFile open() const { return RandomFile::open(indexed_.path(), "ROAMR.RL", kBlockSize); }

 private:
  void writeSidecar() const {
    const std::optional<std::vector<uint8_t>> bytes = listingIndexBytes(data());
    ASSERT_TRUE(bytes.has_value());
    std::ofstream out(sidecar(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
  }
  RandomFile plain() const { return RandomFile::open(scanned_.path(), "ROAMR.RL", kBlockSize); }

  TempDir scanned_;
  TempDir indexed_;
  RandomListings listings_;
};

// A search's answer as an index works it out, through the test the search prepares; nothing
// when the test has no index to answer from, or the index cannot tell.
template <class Test>
std::optional<IndexedAnswer> answerOfTest(const Test& test, const ListingIndex& index) {
  if constexpr (requires { test.answerFromIndex(index); }) {
    if (test.readsSidecar()) return test.answerFromIndex(index);
  }
  return std::nullopt;
}

std::optional<IndexedAnswer> indexedAnswer(const Search& search, const ListingIndex& index) {
  if (search.criteria.SearchType == SearchKind::kName) {
    return answerOfTest(prepareNameCriteria(search.criteria).match, index);
  }
  return answerOfTest(GeographyMatch(prepareGeographyCriteria(search.criteria)), index);
}

// The scan's answer in an index's terms: the listings selected, ascending, and the one where a
// run-time error ended it.
void expectTheScansAnswer(const IndexedAnswer& answer, const Answer& scanned) {
  std::vector<int32_t> selected;
  for (size_t n = scanned.marks.nextSelected(1); n < scanned.marks.size();
       n = scanned.marks.nextSelected(n + 1)) {
    selected.push_back(static_cast<int32_t>(n));
  }
  EXPECT_EQ(answer.selected, selected);
  const std::optional<int32_t> failAt =
      scanned.end == QueryEnd::kFailed ? std::optional(scanned.recNum) : std::nullopt;
  EXPECT_EQ(answer.failAt, failAt);
}

// The files: sizes from a few dozen listings to past two blocks of the columns, each with its
// seed, printed with any failure.
struct FileCase {
  uint32_t seed;
  int listings;
};
constexpr std::array<FileCase, 10> kFiles = {{{101, 50},
                                              {102, 7},
                                              {103, 333},
                                              {104, 1200},
                                              {105, 2500},
                                              {106, 4096},
                                              {107, 4097},
                                              {108, 3000},
                                              {109, 9000},
                                              {110, 800}}};
constexpr int kSearchesPerFile = 60;

TEST(IndexedSearchProperty, EverySearchAnswersAsTheScan) {
  int failed = 0;
  int selecting = 0;
  int fromSidecar = 0;
  int fromIndex = 0;
  for (const FileCase& f : kFiles) {
    const SearchedFile file(f.seed, f.listings);
    const std::optional<ListingIndex> index = ListingIndex::open(file.open(), file.listingCount());
    ASSERT_TRUE(index.has_value());
    std::mt19937 random(uint64_t{f.seed} * 7919U);
    for (int k = 0; k < kSearchesPerFile; ++k) {
      const Search search = randomSearch(random, file.listings());
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), search " + std::to_string(k) + ": " + search.words);
      const Answer scanned = file.scan(search);
      SidecarStatus status = SidecarStatus::kAbsent;
      const Answer indexed = file.search(search, &status);
      EXPECT_EQ(indexed, scanned) << firstDifferentMark(indexed, scanned);
      if (const std::optional<IndexedAnswer> answer = indexedAnswer(search, *index)) {
        expectTheScansAnswer(*answer, scanned);
        ++fromIndex;
      }
      if (status == SidecarStatus::kMatches) ++fromSidecar;
      failed += scanned.end == QueryEnd::kFailed ? 1 : 0;
      selecting += scanned.matchCount > 0 ? 1 : 0;
    }
  }
  // The cases reach what they are for: searches that select, that end on an unreadable
  // listing, that read the sidecar, and that an index answers.
  EXPECT_GT(selecting, 100);
  EXPECT_GT(failed, 10);
  EXPECT_GT(fromSidecar, 300);
  EXPECT_GT(fromIndex, 100);
}

// The checked parts of a sidecar, in bytes: the header, then each block check and each block of
// the two columns, which the search reads one block at a time.
struct SidecarBlock {
  enum class Kind { kHeader, kEntryCheck, kNameCheck, kEntries, kNames };
  Kind kind;
  int32_t block;  // from 0
  uint64_t offset;
  uint64_t length;
};

std::string describe(const SidecarBlock& b) {
  static constexpr std::array<const char*, 5> kKinds = {"the header", "the check of entries block",
                                                        "the check of names block", "entries block",
                                                        "names block"};
  return std::string(kKinds[static_cast<size_t>(b.kind)]) +
         (b.kind == SidecarBlock::Kind::kHeader ? "" : " " + std::to_string(b.block));
}

// The header with its table of sections, then the two columns and their block checks, where the
// layout puts them.
std::vector<SidecarBlock> checkedBlocks(int32_t listings) {
  using Kind = SidecarBlock::Kind;
  const auto count = static_cast<uint64_t>(listings);
  const sidecar::ColumnsLayout layout = sidecar::layoutOf(kSidecarVersion, listings);
  std::vector<SidecarBlock> found = {{Kind::kHeader, 0, 0, sizeof(sidecar::Header)}};
  for (int32_t b = 0; b < sidecar::blockCountFor(listings); ++b) {
    const auto first = static_cast<uint64_t>(b) * kIndexBlockEntries;
    const uint64_t inBlock = std::min<uint64_t>(kIndexBlockEntries, count - first);
    const uint64_t check = sizeof(uint64_t) * static_cast<uint64_t>(b);
    found.push_back({Kind::kEntryCheck, b, layout.entryChecks + check, sizeof(uint64_t)});
    found.push_back({Kind::kNameCheck, b, layout.nameChecks + check, sizeof(uint64_t)});
    found.push_back({Kind::kEntries, b, layout.entries + first * sizeof(IndexEntry),
                     inBlock * sizeof(IndexEntry)});
    found.push_back(
        {Kind::kNames, b, layout.names + first * kIndexNameBytes, inBlock * kIndexNameBytes});
  }
  return found;
}

// Whether the sidecar's reader now refuses `damaged`: the whole sidecar for its header, else
// the one block, while a block left alone still reads.
void expectRefused(const SearchedFile& file, int32_t listings, const SidecarBlock& damaged) {
  using Kind = SidecarBlock::Kind;
  SidecarStatus status = SidecarStatus::kAbsent;
  const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings, &status);
  if (damaged.kind == Kind::kHeader) {
    EXPECT_FALSE(index.has_value());
    EXPECT_NE(status, SidecarStatus::kMatches);
    return;
  }
  ASSERT_TRUE(index.has_value());
  std::vector<IndexEntry> entries(kIndexBlockEntries);
  std::vector<uint8_t> names(size_t{kIndexBlockEntries} * kIndexNameBytes);
  for (int32_t b = 0; b < index->blockCount(); ++b) {
    const auto inBlock = static_cast<size_t>(
        std::min<int32_t>(kIndexBlockEntries, listings - b * kIndexBlockEntries));
    const bool entriesRead = index->readBlock(b, std::span(entries.data(), inBlock));
    const bool namesRead = index->readNames(b, std::span(names.data(), inBlock * kIndexNameBytes));
    const bool here = b == damaged.block;
    EXPECT_EQ(entriesRead,
              !(here && (damaged.kind == Kind::kEntries || damaged.kind == Kind::kEntryCheck)))
        << "entries block " << b;
    EXPECT_EQ(namesRead,
              !(here && (damaged.kind == Kind::kNames || damaged.kind == Kind::kNameCheck)))
        << "names block " << b;
  }
}

// Searches that read each part of the sidecar: the entries for the country, a state and a
// city at each range, the names for the name search.
std::vector<Search> searchesOfEveryKind(const RandomListings& listings) {
  std::vector<Search> searches;
  const auto& table = geographyTable();
  const GeographyRow& city = *listings.centres().front();
  for (size_t range = 0; range < kRanges.size(); ++range) {
    Search s{{}, "city " + std::string(city.text) + " " + kRangeTexts[range]};
    setRow(s.criteria, city);
    s.criteria.RangeCode = kRanges[range];
    s.criteria.RangeText = kRangeTexts[range];
    s.criteria.Subject1 = "all subjects";
    s.criteria.Subject2 = s.criteria.Subject3 = "not used";
    searches.push_back(s);
  }
  Search state{{}, "state CA, AMUSEMENT PARK/AQUARIUM/ART"};
  setRow(state.criteria, *std::find_if(table.begin(), table.end(), [](const GeographyRow& row) {
           return row.stateCode == "CA";
         }));
  state.criteria.Subject1 = "AMUSEMENT PARK";
  state.criteria.Subject2 = "AQUARIUM";
  state.criteria.Subject3 = "ART";
  searches.push_back(state);
  Search country{{}, "country, ASTRONOMY"};
  setRow(country.criteria, table[0]);
  country.criteria.Subject1 = "ASTRONOMY";
  country.criteria.Subject2 = country.criteria.Subject3 = "not used";
  searches.push_back(country);
  Search near{{}, "--near round the first centre, 40 miles, all subjects"};
  setRow(near.criteria, table[0]);
  near.criteria.NearBox = boxAround(city.latitude, -city.longitude, 40);
  near.criteria.Subject1 = "all subjects";
  near.criteria.Subject2 = near.criteria.Subject3 = "not used";
  searches.push_back(near);
  for (const char* text : {"A", "AN", "ANA", "ZOO", "HARBOR", "QQQ"}) {
    Search name{{}, std::string("name ") + text};
    name.criteria.SearchType = SearchKind::kName;
    name.criteria.SearchName = name.criteria.NameShown = text;
    searches.push_back(name);
  }
  return searches;
}

TEST(IndexedSearchProperty, EveryDamagedBlockIsRefusedAndTheAnswersStayTheScans) {
  for (const FileCase& f : {FileCase{201, 333}, FileCase{202, 4097}, FileCase{203, 9000}}) {
    const SearchedFile file(f.seed, f.listings);
    const std::vector<Search> searches = searchesOfEveryKind(file.listings());
    std::vector<Answer> scanned;
    scanned.reserve(searches.size());
    for (const Search& search : searches) scanned.push_back(file.scan(search));
    const std::string intact = readText(file.sidecar());
    const int32_t listings = file.listingCount();
    std::mt19937 random(f.seed);
    for (const SidecarBlock& block : checkedBlocks(listings)) {
      const uint64_t at = block.offset + random() % block.length;
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), a byte of " + describe(block) + " changed at " +
                   std::to_string(at));
      std::string damaged = intact;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
      {
        std::ofstream out(file.sidecar(), std::ios::binary | std::ios::trunc);
        out << damaged;
      }
      expectRefused(file, listings, block);
      for (size_t k = 0; k < searches.size(); ++k) {
        const Answer indexed = file.search(searches[k]);
        EXPECT_EQ(indexed, scanned[k])
            << searches[k].words << ": " << firstDifferentMark(indexed, scanned[k]);
      }
    }
  }
}

}  // namespace
}  // namespace wayfarlex::testing
