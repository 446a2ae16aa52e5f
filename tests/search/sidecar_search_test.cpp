// The geography search with the column sidecar beside the data file must select the same
// listings and fail at the same listing as without it; a sidecar that does not match the file is
// ignored, and a damaged block is read from the data file instead.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "fixtures/listing_fixture.h"
#include "fixtures/search_run.h"
#include "listing/listing_index.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"

namespace wayfarlex::testing {
namespace {

// Listings round Los Angeles with a mix of subjects and states, some with odd fields: subjects in
// small letters or "not used", an unknown state, blanks before a coordinate.
std::vector<FixtureListing> mixedListings(uint32_t seed, int count) {
  std::mt19937 random(seed);
  const std::vector<std::string> subjects = {"MUSEUM", "ZOO", "ART", "museum", "not used", ""};
  const std::vector<std::string> states = {"CA", "NV", "xx", "C"};
  const std::vector<std::string> names = {"ZOO OF THE NORTH",
                                          "NORTH AMERICAN MUSEUM",
                                          "A",
                                          "AMERICANA",
                                          "",
                                          std::string(40, 'Z'),
                                          "zoo"};
  std::vector<FixtureListing> listings;
  for (int n = 1; n <= count; ++n) {
    std::uniform_real_distribution<double> lat(33.8, 34.3);
    std::uniform_real_distribution<double> lon(117.9, 118.6);
    FixtureListing listing =
        listingWrittenAt(random, lat(random), lon(random), subjects[random() % 3]);
    listing.subject2 = subjects[random() % subjects.size()];
    listing.state = states[random() % states.size()];
    listing.name = names[random() % names.size()];
    listings.push_back(listing);
  }
  return listings;
}

struct Outcome {
  MatchMarks marks;
  int32_t matchCount = 0;
  int32_t recNum = 0;
  std::string fatalLine;

  bool operator==(const Outcome&) const = default;
};

enum class Sidecar { kNone, kWritten };

// The data file as `listings` with a zero byte in the longitude of each of `damaged`, and a
// search for `criteria` in it.
class SidecarRun {
 public:
  SidecarRun(const std::vector<FixtureListing>& listings, const std::vector<int>& damaged)
      : run_(listings) {
    std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
    for (const int n : damaged) {
      file.seekp((n - 1) * kBlockSize + field::kLongitudeText.offset + 1);
      file.put('\0');
    }
  }
  std::filesystem::path path() const { return run_.dir() / "ROAMR.RL"; }
  std::filesystem::path sidecar() const { return run_.dir() / "ROAMR.RLX"; }
  void writeSidecar() const {
    const std::optional<std::vector<uint8_t>> bytes = listingIndexBytes(path());
    ASSERT_TRUE(bytes.has_value());
    std::ofstream out(sidecar(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
  }

  Outcome search(const Criteria& criteria) {
    run_.s.app().state.MatchList.clear();
    run_.start(criteria);
    return outcome();
  }
  Outcome searchName(const std::string& text) {
    run_.s.app().state.MatchList.clear();
    run_.startName(text);
    return outcome();
  }
  // The sidecar's names column begins this many bytes from its end.
  static std::streamoff namesFromEnd(int listings) {
    return listings * static_cast<std::streamoff>(kIndexNameBytes);
  }

 private:
  Outcome outcome() {
    const SharedState& st = run_.s.state();
    Outcome outcome{st.MatchList, st.MatchCount, st.RecNum, ""};
    if (run_.s.text(2, 11, 16).starts_with("FATAL ERROR")) {
      outcome.fatalLine = run_.s.text(2, 11, 50);
    }
    return outcome;
  }

  SearchRun run_;
};

const std::vector<Criteria> kCriteria = {
    kLosAngelesMuseums,
    {"CA-Los Angeles", 34.05F, 118.24F, Range::kHigh, "100 miles", "ZOO", "MUSEUM", "not used"},
    {"CA CALIFORNIA (state)", 0, 0, Range::kNone, "", "MUSEUM", "ART", "not used"},
    {"all of U.S.A.", 0, 0, Range::kNone, "", "not used"},
    {"all of U.S.A.", 0, 0, Range::kNone, "", "all subjects"},
};

TEST(SidecarSearch, SelectsAndFailsExactlyAsReadingTheListings) {
  struct Case {
    uint32_t seed;
    int listings;
    std::vector<int> damaged;
  };
  // Files of several blocks of entries, with a part-filled last block, damage early and late.
  for (const Case& c : {Case{1, 9000, {}}, Case{2, 4200, {4150}}, Case{3, 300, {17, 200}}}) {
    const std::vector<FixtureListing> listings = mixedListings(c.seed, c.listings);
    for (const Criteria& criteria : kCriteria) {
      SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + criteria.geoChoice + ", " +
                   criteria.subject1);
      SidecarRun without(listings, c.damaged);
      const Outcome expected = without.search(criteria);
      SidecarRun with(listings, c.damaged);
      with.writeSidecar();
      EXPECT_EQ(with.search(criteria), expected);
      if (criteria.geoChoice == "CA-Los Angeles" && !c.damaged.empty()) {
        EXPECT_TRUE(expected.fatalLine.starts_with("FATAL ERROR # 5 ")) << expected.fatalLine;
      }
    }
  }
}

// The name search reads the sidecar's names column: the same marks for texts that are nowhere,
// everywhere, at the end of a full name, or too long, and a names block that fails its check
// (the second of three) judged from the data file.
TEST(SidecarSearch, TheNameSearchSelectsExactlyAsReadingTheListings) {
  const std::vector<FixtureListing> listings = mixedListings(4, 9000);
  const std::vector<std::string> texts{
      "ZOO", "A", "NORTH AMERICAN MUSEUM", "ZZ", "QQ", std::string(41, 'Z'), ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE("\"" + text + "\"");
    SidecarRun without(listings, {});
    const Outcome expected = without.searchName(text);
    SidecarRun with(listings, {});
    with.writeSidecar();
    EXPECT_EQ(with.searchName(text), expected);
    SidecarRun damaged(listings, {});
    damaged.writeSidecar();
    {
      std::fstream file(damaged.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(-SidecarRun::namesFromEnd(9000 - 5000), std::ios::end);
      file.put('\x01');
    }
    EXPECT_EQ(damaged.searchName(text), expected);
  }
}

// Listing 2's name changes in place after the sidecar was written, its time kept: the search
// goes by the sidecar's name, so it reads the names column rather than the listings.
TEST(SidecarSearch, TheNameSearchReadsTheNamesColumn) {
  std::vector<FixtureListing> listings = numberedListings(40, listingAt("34.05", "118.24"));
  listings[1].name = "OLD ZOO";
  SidecarRun run(listings, {});
  run.writeSidecar();
  const auto time = std::filesystem::last_write_time(run.path());
  {
    std::fstream file(run.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kBlockSize + field::kPlaceName.offset + 4);
    file.put(static_cast<char>('X' + kScrambleOffset));
  }
  std::filesystem::last_write_time(run.path(), time);
  const Outcome outcome = run.searchName("ZOO");
  EXPECT_EQ(outcome.matchCount, 1);
  EXPECT_EQ(outcome.marks[2], SharedState::kSelected);
}

// A sidecar is read when it matches the file, so one made to disagree with it shows whether it
// was: `changed` rewrites listing 2, which the header's sample of 40 listings leaves out, after
// the sidecar was written.
struct Tampering {
  std::string name;
  bool trusted;
  std::function<void(const SidecarRun&)> change;
};

TEST(SidecarSearch, IsIgnoredWhenStaleDamagedOrAnotherFilesAndReadOtherwise) {
  constexpr int kListings = 40;
  const auto rewriteListing2 = [](const SidecarRun& run) {
    // Listing 2 loses its subject, in place: same size, and the time put back.
    const auto time = std::filesystem::last_write_time(run.path());
    std::fstream file(run.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kBlockSize + field::kSubjectCode1.offset);
    file.put(static_cast<char>('Q' + kScrambleOffset));
    file.close();
    std::filesystem::last_write_time(run.path(), time);
  };
  // The last byte of the map cells' section, in its trailer.
  const auto mapCellsEnd = [](const SidecarRun& run) {
    const RandomFile data = RandomFile::open(run.path().parent_path(), "ROAMR.RL", kBlockSize);
    const std::optional<ListingIndex> index = ListingIndex::open(data, kListings);
    const std::optional<SidecarSectionSpan> span =
        index ? index->section(SidecarSectionKind::kMapCells) : std::nullopt;
    EXPECT_TRUE(span.has_value());
    return span ? span->offset + span->length - 1 : 0;
  };
  const auto corruptSidecarAt = [](const SidecarRun& run, uint64_t offset) {
    std::fstream file(run.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    const char byte = static_cast<char>(file.get());
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(byte ^ 0x40));
  };
  const std::vector<Tampering> cases = {
      {"matching", true, [&](const SidecarRun& run) { rewriteListing2(run); }},
      {"stale: the file changed since", false,
       [&](const SidecarRun& run) {
         rewriteListing2(run);
         std::filesystem::last_write_time(
             run.path(), std::filesystem::last_write_time(run.path()) + std::chrono::seconds(5));
       }},
      {"another file's", false,
       [&](const SidecarRun& run) {
         // Listing 1 differs, though size and time are the same.
         rewriteListing2(run);
         const auto time = std::filesystem::last_write_time(run.path());
         std::fstream file(run.path(), std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(field::kPlaceName.offset);
         file.put(static_cast<char>('Z' + kScrambleOffset));
         file.close();
         std::filesystem::last_write_time(run.path(), time);
       }},
      {"header damaged", false,
       [&](const SidecarRun& run) {
         rewriteListing2(run);
         std::fstream file(run.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(20);
         file.put('\x7f');
       }},
      {"cut short", false,
       [&](const SidecarRun& run) {
         rewriteListing2(run);
         std::filesystem::resize_file(run.sidecar(), std::filesystem::file_size(run.sidecar()) - 1);
       }},
      {"an entry and the map cells damaged: the entries' block is read from the file", false,
       [&](const SidecarRun& run) {
         const uint64_t cellsEnd = mapCellsEnd(run);
         rewriteListing2(run);
         // An entry of the only block.
         corruptSidecarAt(run, sidecar::layoutOf(kSidecarVersion, kListings).entries +
                                   kListings / 2 * sizeof(IndexEntry));
         // The city is then judged on the columns.
         corruptSidecarAt(run, cellsEnd);
       }},
      {"an entry damaged: the map cells answer, and do not read it", true,
       [&](const SidecarRun& run) {
         rewriteListing2(run);
         corruptSidecarAt(run, sidecar::layoutOf(kSidecarVersion, kListings).entries +
                                   kListings / 2 * sizeof(IndexEntry));
       }},
      {"the map cells damaged: the columns are read", true,
       [&](const SidecarRun& run) {
         const uint64_t cellsEnd = mapCellsEnd(run);
         rewriteListing2(run);
         corruptSidecarAt(run, cellsEnd);
       }},
  };
  std::vector<FixtureListing> listings = numberedListings(kListings, listingAt("34.05", "118.24"));
  for (const Tampering& t : cases) {
    SCOPED_TRACE(t.name);
    SidecarRun run(listings, {});
    run.writeSidecar();
    t.change(run);
    const Outcome outcome = run.search(kLosAngelesMuseums);
    // Read from the file, listing 2 has lost its subject; the sidecar still has it.
    ASSERT_GT(outcome.marks.size(), 2U);
    EXPECT_EQ(outcome.marks[2], t.trusted ? SharedState::kSelected : SharedState::kNotSelected);
    EXPECT_EQ(outcome.matchCount, t.trusted ? kListings : kListings - 1);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
