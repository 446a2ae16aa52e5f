#include "listing/name_trigrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures/name_index_fixture.h"
#include "fixtures/scratch_files.h"
#include "listing/listing_record.h"
#include "listing/stored_capitals.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

using testing::nameIndexOf;
using testing::TempDir;
using testing::writeBytes;

// The stored bytes of a name, padded with stored blanks, as the names column holds it.
std::vector<uint8_t> storedName(std::string_view plain) {
  std::vector<uint8_t> name(kIndexNameBytes, kStoredBlank);
  for (size_t i = 0; i < plain.size() && i < kIndexNameBytes; ++i) {
    name[i] = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + kScrambleOffset);
  }
  return name;
}

// Every listed trigram of each name, in capitals, and the listings that hold it: what the index
// is to say, worked out the slow way.
std::map<NameTrigram, std::vector<int32_t>> expectedLists(const std::vector<uint8_t>& names) {
  const StoredCapitals capitals = storedCapitals();
  std::map<NameTrigram, std::vector<int32_t>> lists;
  for (size_t at = 0; at < names.size(); at += kIndexNameBytes) {
    const auto n = static_cast<int32_t>(at / kIndexNameBytes) + 1;
    for (size_t i = 0; i + 2 < kIndexNameBytes; ++i) {
      const NameTrigram t = trigramOf(capitals[names[at + i]], capitals[names[at + i + 1]],
                                      capitals[names[at + i + 2]]);
      if (!isListedTrigram(t, kScrambleOffset)) continue;
      std::vector<int32_t>& list = lists[t];
      if (list.empty() || list.back() != n) list.push_back(n);
    }
  }
  return lists;
}

// Names with common words, numbers, small letters, damaged bytes and long runs of one letter.
std::vector<uint8_t> sampleNames(int count) {
  std::mt19937 random(7);
  const std::vector<std::string> words = {"HARBOR", "MUSEUM", "ZOO", "park", "Gallery",
                                          "AAAAA",  "THE",    "OF",  "ART"};
  std::vector<uint8_t> names;
  for (int n = 1; n <= count; ++n) {
    std::string plain;
    while (plain.size() < 24) plain.append(words[random() % words.size()]).append(" ");
    plain += std::to_string(n * 7919 % 100000);
    // A run of neighbours, then a few far apart: the gaps' second packed form.
    if (n <= 20 || n % 25 == 0) plain.insert(0, "QQQ ");
    std::vector<uint8_t> name = storedName(plain);
    // A byte below the offset, as a damaged listing holds it.
    if (n % 37 == 0) name[random() % kIndexNameBytes] = 2;
    names.insert(names.end(), name.begin(), name.end());
  }
  return names;
}

std::optional<NameTrigramIndex> openSection(const TempDir& dir, const std::vector<uint8_t>& bytes,
                                            RandomFile& file, int32_t listings) {
  writeBytes(dir / "section", bytes);
  file = RandomFile::open(dir.path(), "section", 1);
  return NameTrigramIndex::open(file, {0, bytes.size()}, listings);
}

TEST(NameTrigrams, ListEveryTrigramOfEveryNameInCapitalsWhateverTheChunks) {
  const int count = 3000;
  const std::vector<uint8_t> names = sampleNames(count);
  const auto expected = expectedLists(names);
  TempDir dir;
  RandomFile file = RandomFile::open(dir.path(), "none", 1);
  // Built in one chunk, in chunks of 700 and of a single listing: the same lists.
  for (const int32_t chunk : {NameTrigramBuilder::kChunkListings, 700, 1}) {
    SCOPED_TRACE(chunk);
    const auto index = openSection(dir, nameIndexOf(names, chunk), file, count);
    ASSERT_TRUE(index.has_value());
    for (const auto& [trigram, listings] : expected) {
      const auto list = index->find(trigram);
      ASSERT_TRUE(list.has_value());
      ASSERT_EQ(list->length, listings.size());
      ASSERT_EQ(index->listings(*list), listings);
    }
  }
  const auto index = openSection(dir, nameIndexOf(names), file, count);
  ASSERT_TRUE(index.has_value());
  // Trigrams before the first and after the last, one no name holds, and small letters, which
  // the index keeps only in capitals.
  EXPECT_EQ(index->find(trigramOf(0, 0, 0))->length, 0U);
  EXPECT_EQ(index->find(trigramOf(255, 255, 255))->length, 0U);
  const auto none = index->find(trigramOf('X' + 5, 'Q' + 5, 'X' + 5));
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->length, 0U);
  EXPECT_EQ(index->find(trigramOf('p' + 5, 'a' + 5, 'r' + 5))->length, 0U);
  EXPECT_GT(index->find(trigramOf('P' + 5, 'A' + 5, 'R' + 5))->length, 0U);
  // Those that end in two blanks, which the padding of nearly every name holds, are not listed.
  EXPECT_FALSE(isListedTrigram(trigramOf('M' + 5, kStoredBlank, kStoredBlank), kScrambleOffset));
  EXPECT_TRUE(isListedTrigram(trigramOf(kStoredBlank, kStoredBlank, 'M' + 5), kScrambleOffset));
  EXPECT_EQ(index->find(trigramOf(kStoredBlank, kStoredBlank, kStoredBlank))->length, 0U);
  // Each group of names checks out as written, and not once changed.
  for (int32_t g = 0; g * kNameGroupListings < count; ++g) {
    const size_t first = static_cast<size_t>(g) * kNameGroupListings * kIndexNameBytes;
    const size_t length = std::min(names.size() - first, kNameGroupListings * kIndexNameBytes);
    std::vector<uint8_t> group(names.begin() + static_cast<ptrdiff_t>(first),
                               names.begin() + static_cast<ptrdiff_t>(first + length));
    EXPECT_TRUE(index->groupHolds(g, group));
    group[group.size() / 2] ^= 1;
    EXPECT_FALSE(index->groupHolds(g, group));
  }
  EXPECT_FALSE(index->groupHolds((count + kNameGroupListings - 1) / kNameGroupListings, {}));
}

TEST(NameTrigrams, AChunkThatCannotBeSpilledFailsTheBuilding) {
  TempDir dir;
  NameTrigramBuilder builder(dir / "no such folder", kScrambleOffset, 10);
  const std::vector<uint8_t> names = sampleNames(30);
  const auto build = [&] {
    for (int32_t n = 1; n <= 30; ++n) {
      builder.add(
          n, IndexEntry{},
          std::span<const uint8_t, kIndexNameBytes>(
              names.data() + static_cast<size_t>(n - 1) * kIndexNameBytes, kIndexNameBytes));
    }
    testing::SectionBytes out;
    builder.finish(out);
  };
  EXPECT_THROW(build(), RuntimeError);
}

TEST(NameTrigrams, AnEmptyFileHasAnIndexWithNoLists) {
  const std::vector<uint8_t> bytes = nameIndexOf({});
  TempDir dir;
  RandomFile file = RandomFile::open(dir.path(), "none", 1);
  const auto index = openSection(dir, bytes, file, 0);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->find(trigramOf(1, 2, 3))->length, 0U);
  // Written for no listings, it is not the index of one.
  EXPECT_FALSE(openSection(dir, bytes, file, 1).has_value());
}

// Whatever byte of the section is damaged, every read either says so or gives what was written.
TEST(NameTrigrams, AnyDamagedByteIsSeenNeverReadAsAnotherList) {
  const int count = 60;
  const std::vector<uint8_t> names = sampleNames(count);
  const auto expected = expectedLists(names);
  const std::vector<uint8_t> sound = nameIndexOf(names);
  TempDir dir;
  RandomFile file = RandomFile::open(dir.path(), "none", 1);
  int seen = 0;
  for (size_t at = 0; at < sound.size(); ++at) {
    std::vector<uint8_t> bytes = sound;
    bytes[at] ^= static_cast<uint8_t>(1U << (at % 8));
    const auto index = openSection(dir, bytes, file, count);
    if (!index) {
      ++seen;
      continue;
    }
    bool damaged = false;
    for (const auto& [trigram, listings] : expected) {
      const auto list = index->find(trigram);
      const auto read = list ? index->listings(*list) : std::nullopt;
      if (!read) {
        damaged = true;
        continue;
      }
      ASSERT_EQ(*read, listings) << "byte " << at;
    }
    seen += damaged ? 1 : 0;
  }
  // Only a byte a check does not cover (a page's own check) may go unseen by these reads, and
  // then only when it is of a page that no list here lies in.
  EXPECT_GE(seen, static_cast<int>(sound.size()) * 9 / 10);
  // Cut short, or cut to nothing, the section is not read at all.
  EXPECT_FALSE(openSection(dir, std::vector<uint8_t>(sound.begin(), sound.end() - 1), file, count));
  EXPECT_FALSE(openSection(dir, {}, file, count));
}

TEST(NameTrigrams, RandomBytesNeverCrashTheReader) {
  std::mt19937 random(11);
  TempDir dir;
  RandomFile file = RandomFile::open(dir.path(), "none", 1);
  const std::vector<uint8_t> sound = nameIndexOf(sampleNames(200));
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = sound;
    // Random bytes throughout, the trailer kept whole and its check made to fit.
    for (size_t i = 0; i + 64 < bytes.size(); ++i) {
      if (random() % 8 == 0) bytes[i] = static_cast<uint8_t>(random());
    }
    const auto index = openSection(dir, bytes, file, 200);
    ASSERT_TRUE(index.has_value());
    for (int k = 0; k < 50; ++k) {
      const auto list = index->find(static_cast<NameTrigram>(random() % (1U << 24)));
      if (list) index->listings(*list);
    }
  }
}

}  // namespace
}  // namespace wayfarlex
