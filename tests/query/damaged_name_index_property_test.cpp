// The name index damaged in any one of its pages, their checks or its trailer: its reader refuses
// what the damage touches and reads the rest as it was, the searches it would have answered read
// the names column instead, and every answer stays the scan's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/random_search_files.h"
#include "fixtures/scratch_files.h"
#include "listing/listing_index.h"
#include "listing/name_trigrams.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"
#include "listing/stored_capitals.h"
#include "query/indexed_answer.h"
#include "query/name_match.h"

namespace wayfarlex::testing {
namespace {

// The name index's checked parts: its body (the posting lists, the directory, the checks of the
// groups of names) in pages that each carry a check, those checks, then the trailer.
struct NamePart {
  enum class Kind { kPage, kPageCheck, kTrailer };
  Kind kind;
  uint64_t offset;  // in the sidecar
  uint64_t length;
  uint64_t page = 0;
};

constexpr uint64_t kNamePageBytes = 4096;
constexpr uint64_t kNameTrailerBytes = 64;

std::string describe(const NamePart& part) {
  switch (part.kind) {
    case NamePart::Kind::kPage:
      return "page " + std::to_string(part.page);
    case NamePart::Kind::kPageCheck:
      return "the check of page " + std::to_string(part.page);
    case NamePart::Kind::kTrailer:
      break;
  }
  return "the trailer";
}

// The pages and their checks fill what the trailer leaves: the body's length is the one whose
// count of pages makes up the rest.
std::optional<std::vector<NamePart>> nameParts(SidecarSectionSpan span) {
  if (span.length < kNameTrailerBytes) return std::nullopt;
  const uint64_t room = span.length - kNameTrailerBytes;
  for (uint64_t pages = 0; pages * sizeof(uint64_t) <= room; ++pages) {
    const uint64_t body = room - pages * sizeof(uint64_t);
    if ((body + kNamePageBytes - 1) / kNamePageBytes != pages) continue;
    std::vector<NamePart> parts;
    for (uint64_t p = 0; p < pages; ++p) {
      parts.push_back({NamePart::Kind::kPage, span.offset + p * kNamePageBytes,
                       std::min(kNamePageBytes, body - p * kNamePageBytes), p});
    }
    for (uint64_t p = 0; p < pages; ++p) {
      parts.push_back({NamePart::Kind::kPageCheck, span.offset + body + p * sizeof(uint64_t),
                       sizeof(uint64_t), p});
    }
    parts.push_back({NamePart::Kind::kTrailer, span.offset + room, kNameTrailerBytes});
    return parts;
  }
  return std::nullopt;
}

// Every trigram the file's stored names hold that the index lists, in capitals, from the
// sidecar's names column.
std::vector<NameTrigram> trigramsOfNames(const std::string& sidecar, int32_t listings) {
  const StoredCapitals capitals = storedCapitals();
  const uint64_t names = sidecar::layoutOf(kSidecarVersion, listings).names;
  std::vector<NameTrigram> found;
  for (int32_t n = 0; n < listings; ++n) {
    std::array<uint8_t, kIndexNameBytes> name{};
    std::memcpy(name.data(), sidecar.data() + names + static_cast<uint64_t>(n) * kIndexNameBytes,
                name.size());
    for (uint8_t& byte : name) byte = capitals[byte];
    for (size_t i = 0; i + 2 < name.size(); ++i) {
      const NameTrigram t = trigramOf(name[i], name[i + 1], name[i + 2]);
      if (isListedTrigram(t, kScrambleOffset)) found.push_back(t);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// What the name index reads as: each trigram's listings, and the checks of the groups of names.
struct NameIndexReading {
  std::vector<std::optional<std::vector<int32_t>>> lists;
  std::optional<std::vector<uint64_t>> groupChecks;
  bool opened = false;
};

NameIndexReading readNameIndex(const ListingIndex& index, const std::vector<NameTrigram>& all) {
  NameIndexReading reading;
  const std::optional<SidecarSectionSpan> span = index.section(SidecarSectionKind::kNameTrigrams);
  if (!span) return reading;
  const std::optional<NameTrigramIndex> trigrams =
      NameTrigramIndex::open(index.file(), *span, index.listingCount());
  if (!trigrams) return reading;
  reading.opened = true;
  for (const NameTrigram t : all) {
    const std::optional<NameTrigramIndex::List> list = trigrams->find(t);
    reading.lists.push_back(list ? trigrams->listings(*list) : std::nullopt);
  }
  const int32_t groups = (index.listingCount() + kNameGroupListings - 1) / kNameGroupListings;
  reading.groupChecks = trigrams->groupChecks(0, groups);
  return reading;
}

// Name searches for the texts of three bytes the names hold and for longer pieces of them, as
// typed: each trigram that stays itself once its blanks at either end are trimmed.
std::vector<Search> nameSearchesOf(const std::vector<NameTrigram>& all,
                                   const RandomListings& listings, std::mt19937& random) {
  std::vector<Search> searches;
  for (const NameTrigram t : all) {
    std::string text;
    for (const int shift : {16, 8, 0}) {
      const auto byte = static_cast<uint8_t>(t >> shift);
      if (byte < kScrambleOffset + ' ') break;
      text += static_cast<char>(byte - kScrambleOffset);
    }
    if (text.size() == 3 && nameSearchText(text) == text && random() % 3 == 0) {
      searches.push_back({{}, "name \"" + text + "\""});
    }
  }
  for (int k = 0; k < 40; ++k) {
    const std::string& name = listings.names()[random() % listings.names().size()];
    if (name.size() < 4) continue;
    const size_t length = 4 + random() % std::min<size_t>(name.size() - 3, 8);
    const std::string text =
        nameSearchText(name.substr(random() % (name.size() - length + 1), length));
    searches.push_back({{}, "name \"" + text + "\""});
  }
  for (Search& search : searches) {
    search.criteria.SearchType = SearchKind::kName;
    search.criteria.SearchName = search.words.substr(6, search.words.size() - 7);
    search.criteria.NameShown = search.criteria.SearchName;
  }
  return searches;
}

TEST(DamagedIndexProperty, EveryDamagedNameIndexPageFallsBackToTheNamesColumn) {
  int seenBySearch = 0;
  int pages = 0;
  for (const FileCase& f : {FileCase{401, 1500}, FileCase{402, 6000, 0, 1000}}) {
    const SearchedFile file(f);
    const std::string intact = readText(file.sidecar());
    const int32_t listings = file.listingCount();
    std::optional<SidecarSectionSpan> span;
    std::vector<NameTrigram> all = trigramsOfNames(intact, listings);
    NameIndexReading whole;
    {
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      ASSERT_TRUE(index.has_value());
      span = index->section(SidecarSectionKind::kNameTrigrams);
      ASSERT_TRUE(span.has_value());
      whole = readNameIndex(*index, all);
    }
    // Whole, the index gives every trigram of the names a list, and the groups their checks.
    ASSERT_TRUE(whole.opened);
    for (size_t i = 0; i < all.size(); ++i) {
      ASSERT_TRUE(whole.lists[i].has_value());
      EXPECT_FALSE(whole.lists[i]->empty());
    }
    ASSERT_TRUE(whole.groupChecks.has_value());
    const std::optional<std::vector<NamePart>> parts = nameParts(*span);
    ASSERT_TRUE(parts.has_value()) << "the name index's pages do not fill its section";
    std::mt19937 random(f.seed);
    const std::vector<Search> searches = nameSearchesOf(all, file.listings(), random);
    std::vector<std::optional<IndexedAnswer>> answers;
    {
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      for (const Search& search : searches) {
        answers.push_back(indexedAnswer(search, *index));
        if (answers.back()) {
          SCOPED_TRACE(search.words);
          expectTheScansAnswer(*answers.back(), file.scan(search));
        }
      }
    }
    for (const NamePart& part : *parts) {
      const uint64_t byte = part.offset + random() % part.length;
      SCOPED_TRACE("file seed " + std::to_string(f.seed) + " (" + std::to_string(f.listings) +
                   " listings), a byte of " + describe(part) + " of the name index changed at " +
                   std::to_string(byte));
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(static_cast<char>(intact[byte] ^ static_cast<char>(1 + random() % 255)));
      }
      const std::optional<ListingIndex> index = ListingIndex::open(file.open(), listings);
      ASSERT_TRUE(index.has_value());
      // The reader refuses what the damage touches, and reads the rest as it was.
      const NameIndexReading reading = readNameIndex(*index, all);
      bool refused = !reading.opened || !reading.groupChecks;
      if (reading.opened) {
        for (size_t i = 0; i < all.size(); ++i) {
          if (!reading.lists[i]) {
            refused = true;
          } else {
            EXPECT_EQ(*reading.lists[i], *whole.lists[i]) << "trigram " << all[i];
          }
        }
        if (reading.groupChecks) {
          EXPECT_EQ(*reading.groupChecks, *whole.groupChecks);
        }
      }
      EXPECT_TRUE(refused);
      // A search the index still answers gets the answer it got whole; one it no longer
      // answers reads the names column, and its outcome is the scan's.
      bool seen = false;
      for (size_t k = 0; k < searches.size(); ++k) {
        const std::optional<IndexedAnswer> answer = indexedAnswer(searches[k], *index);
        if (answer) {
          EXPECT_EQ(answer->selected, answers[k]->selected) << searches[k].words;
        } else if (answers[k]) {
          if (!seen) {
            const Answer indexed = file.search(searches[k]);
            const Answer scanned = file.scan(searches[k]);
            EXPECT_EQ(indexed, scanned)
                << searches[k].words << ": " << firstDifferentMark(indexed, scanned);
          }
          seen = true;
        }
      }
      seenBySearch += seen ? 1 : 0;
      ++pages;
      {
        std::fstream out(file.sidecar(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(byte));
        out.put(intact[byte]);
      }
    }
  }
  // Most damage is met by one of the searches; a page that only the lists of the commonest
  // trigrams fill, too long for any search to read, is seen by the reader alone.
  EXPECT_GT(seenBySearch, pages / 2);
}

}  // namespace
}  // namespace wayfarlex::testing
