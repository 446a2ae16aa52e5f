#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/listing_fixture.h"
#include "fixtures/scratch_files.h"
#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "listing/name_trigrams.h"
#include "listing/sidecar_section.h"
#include "query/name_match.h"

namespace wayfarlex {
namespace {

using testing::FixtureListing;
using testing::TempDir;

constexpr int kListings = 10000;

// Names as the generator makes them, some in small letters (a file from elsewhere), a few with
// a damaged byte; over two blocks of the names column.
std::vector<FixtureListing> namedListings() {
  const std::vector<std::string> words = {"PIONEER", "RIVERSIDE", "LAKESIDE", "HERITAGE",
                                          "CENTRAL", "VALLEY",    "SUMMIT",   "HARBOR",
                                          "PRAIRIE", "CANYON",    "COUNTY",   "FRONTIER"};
  const std::vector<std::string> kinds = {"MUSEUM",  "ZOO",     "PARK",    "ART  GALLERY",
                                          "CENTER",  "GARDEN",  "CAVERNS", "SOCIETY",
                                          "LIBRARY", "AQUARIUM"};
  std::vector<FixtureListing> listings(kListings);
  for (int i = 0; i < kListings; ++i) {
    std::string name = words[static_cast<size_t>(i % 12)] + " " +
                       kinds[static_cast<size_t>(i / 12 % 10)] + " " + std::to_string(i + 1);
    if (i % 3 == 0) name += " PLACE";
    if (i % 11 == 0) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    listings[static_cast<size_t>(i)].name = name;
  }
  listings[4321].name = "WHERE THE HARBOR MUSEUM ENDS AT THE SEA";  // 40 bytes, to the end
  return listings;
}

class NameIndexAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_ / "ROAMR.RL";
    testing::writeDataFile(data_, namedListings());
    // Bytes below the offset in two names, as damage leaves them.
    patchData(static_cast<std::streamoff>(77) * kBlockSize + field::kPlaceName.offset + 3, "\x01");
    patchData(static_cast<std::streamoff>(5000) * kBlockSize + field::kPlaceName.offset, "\x02");
    const auto sidecar = listingIndexBytes(data_);
    ASSERT_TRUE(sidecar.has_value());
    std::ofstream(sidecarPathFor(data_), std::ios::binary)
        .write(reinterpret_cast<const char*>(sidecar->data()),
               static_cast<std::streamsize>(sidecar->size()));
    file_.emplace(RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize));
    const auto index = ListingIndex::open(*file_, kListings);
    ASSERT_TRUE(index.has_value());
    const auto span = index->section(SidecarSectionKind::kNameTrigrams);
    ASSERT_TRUE(span.has_value());
    section_ = *span;
  }

  void patchData(std::streamoff at, std::string_view bytes) const { patch(data_, at, bytes); }
  static void patch(const std::filesystem::path& file, std::streamoff at, std::string_view bytes) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(at);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The answer from the sidecar as the files stand now.
  std::optional<IndexedAnswer> answer(const NameMatch& match) {
    file_.emplace(RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize));
    const auto index = ListingIndex::open(*file_, kListings);
    EXPECT_TRUE(index.has_value());
    if (!index) return std::nullopt;
    return match.answerFromIndex(*index);
  }

  // What the scan of the data file selects.
  std::vector<int32_t> scanned(const NameMatch& match) const {
    std::vector<int32_t> selected;
    ListingScanner scanner(*file_);
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) {
      if (match.matches(scanner.listing(n))) selected.push_back(n);
    }
    return selected;
  }

  TempDir dir_;
  std::filesystem::path data_;
  std::optional<RandomFile> file_;
  SidecarSectionSpan section_;
};

struct Case {
  const char* text;
  bool fromIndex;  // the index answers it; otherwise the column is read
};

TEST_F(NameIndexAnswer, SelectsWhatTheScanSelects) {
  const Case cases[] = {
      {"ZOO", true},              // three bytes: its trigram's list, small letters included
      {"HARBOR MUSEUM", true},    // long, with an inner blank
      {"ART  GALLERY 12", true},  // two inner blanks
      {"VALLEY CENTER 9999", true},
      {"WHERE THE HARBOR MUSEUM ENDS AT THE SEA", true},  // up to the field's end
      {"NOWHERE", true},  // a trigram no name holds: nothing, at once
      {"ZOO 1", true},    // a number run through many names
      {"HARBOR", true},   // in a twelfth of the names, each to be confirmed
      {"PLACE", false},   // broad: in a third
      {"4097  ", true},   // blanks at its end, its last trigram one the index does not list
      {"   ", false},     // only such trigrams
      {" 1", false},      // short
      {"Z", false},
      {"", false},
      {"THE SEA AND BEYOND IT, FORTY-ONE BYTES LONG", true},  // longer than a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NameMatch match(c.text);
    const std::optional<IndexedAnswer> got = answer(match);
    EXPECT_EQ(got.has_value(), c.fromIndex);
    if (!got) continue;
    EXPECT_EQ(got->selected, scanned(match));
    EXPECT_FALSE(got->failAt.has_value());
  }
}

TEST_F(NameIndexAnswer, AsksBetweenItsReadsWhetherToGoOnAndStopsWhenToldTo) {
  file_.emplace(RandomFile::open(dir_.path(), "ROAMR.RL", kBlockSize));
  const auto index = ListingIndex::open(*file_, kListings);
  ASSERT_TRUE(index.has_value());
  for (const char* text : {"ZOO", "HARBOR MUSEUM"}) {
    SCOPED_TRACE(text);
    const NameMatch match(text);
    int asked = 0;
    const auto going = match.answerFromIndex(*index, [&asked] { return ++asked > 0; });
    ASSERT_TRUE(going.has_value());
    EXPECT_EQ(going->selected, scanned(match));
    EXPECT_GT(asked, 0);
    // Told to stop at any of its questions, it gives nothing.
    for (int stopAt = 1; stopAt <= asked; ++stopAt) {
      int count = 0;
      EXPECT_FALSE(match.answerFromIndex(*index, [&] { return ++count < stopAt; }).has_value())
          << stopAt;
    }
  }
}

TEST_F(NameIndexAnswer, ComparesDamagedNameBytesAsTheScanDoes) {
  // Listing 78 is "canyon zoo 78" with a byte below the offset for its "y"; listing 5001 is
  // "HARBOR MUSEUM 5001" with one for its "H".
  for (const char* text :
       {"ON ZOO 78", "CANYON ZOO 78", "ARBOR MUSEUM 5001", "HARBOR MUSEUM 5001"}) {
    SCOPED_TRACE(text);
    const NameMatch match(text);
    const auto got = answer(match);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->selected, scanned(match));
  }
  EXPECT_EQ(answer(NameMatch("RAIRIE CAVERNS 5001"))->selected, std::vector<int32_t>{5001});
  const auto valley = answer(NameMatch("VALLEY CAVERNS 78"))->selected;
  EXPECT_EQ(std::count(valley.begin(), valley.end(), 78), 0);
  EXPECT_TRUE(answer(NameMatch("PRAIRIE CAVERNS 5001"))->selected.empty());
}

TEST_F(NameIndexAnswer, ADamagedBlockOfTheIndexOrOfTheNamesFallsBackToTheColumn) {
  const NameMatch match("HARBOR MUSEUM");
  ASSERT_TRUE(answer(match).has_value());
  // A name the search must confirm, changed in the sidecar's names column: its block fails.
  const std::string name = "CENTRAL ZOO 4097";
  std::vector<uint8_t> stored(name.size());
  std::transform(name.begin(), name.end(), stored.begin(),
                 [](char c) { return static_cast<uint8_t>(c + kScrambleOffset); });
  const std::string sidecar = testing::readText(sidecarPathFor(data_));
  const size_t at = sidecar.find(std::string(stored.begin(), stored.end()));
  ASSERT_NE(at, std::string::npos);
  patch(sidecarPathFor(data_), static_cast<std::streamoff>(at), "Q");
  EXPECT_FALSE(answer(NameMatch("ZOO 4097")).has_value());
  // A text of three bytes reads no names, so the names' damage does not reach it.
  EXPECT_TRUE(answer(NameMatch("ZOO")).has_value());
  patch(sidecarPathFor(data_), static_cast<std::streamoff>(at),
        std::string(1, static_cast<char>(stored[0])));
  ASSERT_TRUE(answer(NameMatch("ZOO 4097")).has_value());
  // Each page of the index damaged in turn: the lists it holds are not read.
  const std::string sound = testing::readText(sidecarPathFor(data_));
  for (uint64_t page = 0; page * 4096 < section_.length; ++page) {
    const auto where = static_cast<std::streamoff>(section_.offset + page * 4096);
    patch(sidecarPathFor(data_), where,
          std::string(1, static_cast<char>(sound[static_cast<size_t>(where)] ^ 0x40)));
    for (const char* text : {"ZOO", "HARBOR MUSEUM", "CANYON PARK 77"}) {
      const NameMatch each(text);
      const auto got = answer(each);
      if (got) {
        EXPECT_EQ(got->selected, scanned(each)) << text << " page " << page;
      }
    }
    patch(sidecarPathFor(data_), where, sound.substr(static_cast<size_t>(where), 1));
  }
  // Its trailer damaged, the index is not read at all.
  const auto end = static_cast<std::streamoff>(section_.offset + section_.length - 9);
  patch(sidecarPathFor(data_), end, "\x7f");
  EXPECT_FALSE(answer(NameMatch("ZOO")).has_value());
}

}  // namespace
}  // namespace wayfarlex
