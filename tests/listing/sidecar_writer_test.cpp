// The sidecar writer: listings fed in order and rewritten give the sidecar of the final file,
// sections are built from the final columns and found through the table of sections, a table
// that says nonsense leaves the columns readable and no section, and check's comparison names a
// section that differs.

#include "listing/sidecar_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "fixtures/listing_fixture.h"
#include "listing/sidecar_layout.h"

namespace wayfarlex::testing {
namespace {

// A section that holds every listing it was fed: its number, entry and stored name, in the
// order fed, and then `tail`.
class EchoBuilder : public SidecarSectionBuilder {
 public:
  EchoBuilder(SidecarSectionKind kind, std::vector<uint8_t> tail)
      : kind_(kind), tail_(std::move(tail)) {}
  SidecarSectionKind kind() const override { return kind_; }
  void add(int32_t n, const IndexEntry& entry,
           std::span<const uint8_t, kIndexNameBytes> storedName) override {
    const auto put = [this](const void* from, size_t length) {
      const auto* at = static_cast<const uint8_t*>(from);
      bytes_.insert(bytes_.end(), at, at + length);
    };
    put(&n, sizeof n);
    put(&entry, sizeof entry);
    put(storedName.data(), storedName.size());
  }
  void finish(SidecarSectionOutput& out) override {
    bytes_.insert(bytes_.end(), tail_.begin(), tail_.end());
    // In two parts, as a builder that appends a block at a time does.
    const size_t half = bytes_.size() / 2;
    out.append(std::span(bytes_).first(half));
    out.append(std::span(bytes_).subspan(half));
    EXPECT_EQ(out.written(), bytes_.size());
  }

 private:
  SidecarSectionKind kind_;
  std::vector<uint8_t> tail_;
  std::vector<uint8_t> bytes_;
};

std::vector<std::unique_ptr<SidecarSectionBuilder>> echoBuilders(const std::filesystem::path&) {
  std::vector<std::unique_ptr<SidecarSectionBuilder>> builders;
  builders.push_back(
      std::make_unique<EchoBuilder>(SidecarSectionKind::kMapCells, std::vector<uint8_t>{1, 2, 3}));
  builders.push_back(
      std::make_unique<EchoBuilder>(SidecarSectionKind::kNameTrigrams, std::vector<uint8_t>{}));
  return builders;
}

// What the echo section of a file's listings holds.
std::vector<uint8_t> echoOf(const RandomFile& data, const std::vector<uint8_t>& tail) {
  EchoBuilder echo(SidecarSectionKind::kMapCells, tail);
  std::array<uint8_t, kBlockSize> record{};
  for (int32_t n = 1; n <= listingCountForLength(data.lengthBytes()); ++n) {
    data.readRecord(n, record, kStoredBlank);
    echo.add(n, indexEntryFor(ListingBytes(record)),
             std::span<const uint8_t, kIndexNameBytes>(record.data() + field::kPlaceName.offset,
                                                       kIndexNameBytes));
  }
  MemorySidecarStore store;
  struct Out : SidecarSectionOutput {
    explicit Out(MemorySidecarStore& s) : store(s) {}
    void append(std::span<const uint8_t> bytes) override { store.append(bytes); }
    uint64_t written() const override { return store.bytes().size(); }
    MemorySidecarStore& store;
  } out(store);
  echo.finish(out);
  return store.bytes();
}

RandomFile openData(const std::filesystem::path& path) {
  return RandomFile::open(path.parent_path(), path.filename().string(), kBlockSize);
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> sectionBytes(const ListingIndex& index, SidecarSectionKind kind) {
  const std::optional<SidecarSectionSpan> span = index.section(kind);
  if (!span) return {};
  std::vector<uint8_t> bytes(span->length);
  EXPECT_EQ(index.file().readAt(span->offset, bytes), bytes.size());
  return bytes;
}

constexpr int kListings = kIndexBlockEntries + 300;  // a part-filled second block

// Listings written, some written over before the end (the first, one in each block, the last)
// and one written over twice: the sidecar and its sections are those of the final file, byte for
// byte as one written from that file in order.
TEST(SidecarWriter, RewrittenListingsGiveTheSidecarOfTheFinalFile) {
  TempDir dir;
  const std::filesystem::path path = dir / "ROAMR.RL";
  std::vector<FixtureListing> listings = numberedListings(kListings);
  std::vector<FixtureListing> first = listings;
  first[0].name = first[77].name = first[kIndexBlockEntries + 5].name = "BEFORE";
  first[kListings - 1].latitude = "12.34";
  first[kListings - 1].state = "CA";
  writeDataFile(path, listings);

  MemorySidecarStore target;
  MemorySidecarStore scratch;
  SidecarWriter writer(target, scratch, echoBuilders(dir.path()));
  for (const FixtureListing& listing : first) writer.add(ListingBytes(encodeListing(listing)));
  FixtureListing between = listings[77];
  between.name = "BETWEEN";
  writer.replace(77, ListingBytes(encodeListing(between)));
  for (const int at : {0, 77, kIndexBlockEntries + 5, kListings - 1}) {
    writer.replace(at, ListingBytes(encodeListing(listings[static_cast<size_t>(at)])));
  }
  EXPECT_EQ(writer.count(), kListings);
  const RandomFile data = openData(path);
  const uint64_t length = writer.finish(data);
  EXPECT_EQ(length, target.bytes().size());

  const std::optional<std::vector<uint8_t>> inOrder = listingIndexBytesWith(data, echoBuilders);
  ASSERT_TRUE(inOrder.has_value());
  EXPECT_TRUE(target.bytes() == *inOrder);

  writeFile(sidecarPathFor(path), target.bytes());
  SidecarStatus status = SidecarStatus::kAbsent;
  const std::optional<ListingIndex> index = ListingIndex::open(data, kListings, &status);
  ASSERT_TRUE(index.has_value()) << static_cast<int>(status);
  EXPECT_EQ(index->version(), 4U);
  EXPECT_EQ(sectionBytes(*index, SidecarSectionKind::kMapCells), echoOf(data, {1, 2, 3}));
  EXPECT_EQ(sectionBytes(*index, SidecarSectionKind::kNameTrigrams), echoOf(data, {}));
  // The columns read as the file's, and the last section ends the file.
  std::vector<uint8_t> names(300 * kIndexNameBytes);
  ASSERT_TRUE(index->readNames(1, names));
  std::array<uint8_t, kBlockSize> record{};
  data.readRecord(kIndexBlockEntries + 6, record, kStoredBlank);
  EXPECT_EQ(0, std::memcmp(names.data() + 5 * kIndexNameBytes,
                           record.data() + field::kPlaceName.offset, kIndexNameBytes));
  const SidecarSectionSpan last = *index->section(SidecarSectionKind::kNameTrigrams);
  EXPECT_EQ(last.offset + last.length, target.bytes().size());
  // A listing replaced before it is added is a fault of the caller.
  MemorySidecarStore other;
  MemorySidecarStore otherScratch;
  SidecarWriter plain(other, otherScratch, {});
  EXPECT_THROW(plain.replace(0, ListingBytes(encodeListing(listings[0]))), std::logic_error);
}

// A builder that fails at listing `failAt`.
class FailingBuilder : public SidecarSectionBuilder {
 public:
  explicit FailingBuilder(int32_t failAt) : failAt_(failAt) {}
  SidecarSectionKind kind() const override { return SidecarSectionKind::kNameTrigrams; }
  void add(int32_t n, const IndexEntry&, std::span<const uint8_t, kIndexNameBytes>) override {
    if (n == failAt_) throw std::runtime_error("no room for the section");
  }
  void finish(SidecarSectionOutput&) override {}

 private:
  int32_t failAt_;
};

// Each builder runs on a thread of its own: one that fails, early or in the last block, fails
// finish() with its own error, whether fed at the end or as the listings come, and the other
// builder and the writer end cleanly.
TEST(SidecarWriter, ABuilderThatFailsFailsTheSidecar) {
  TempDir dir;
  const std::filesystem::path path = dir / "ROAMR.RL";
  const std::vector<FixtureListing> listings = numberedListings(kListings);
  writeDataFile(path, listings);
  const RandomFile data = openData(path);
  for (const SidecarListings mode :
       {SidecarListings::kMayBeRewritten, SidecarListings::kFinalAsAdded}) {
    for (const int32_t failAt : {1, kListings}) {
      SCOPED_TRACE(failAt);
      MemorySidecarStore target;
      MemorySidecarStore scratch;
      std::vector<std::unique_ptr<SidecarSectionBuilder>> builders;
      builders.push_back(
          std::make_unique<EchoBuilder>(SidecarSectionKind::kMapCells, std::vector<uint8_t>{}));
      builders.push_back(std::make_unique<FailingBuilder>(failAt));
      SidecarWriter writer(target, scratch, std::move(builders), mode);
      for (const FixtureListing& listing : listings) {
        writer.add(ListingBytes(encodeListing(listing)));
      }
      if (mode == SidecarListings::kFinalAsAdded) {
        // Listings final as added are never written over.
        EXPECT_THROW(writer.replace(0, ListingBytes(encodeListing(listings[0]))), std::logic_error);
      }
      try {
        writer.finish(data);
        ADD_FAILURE() << "finished";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no room for the section");
      }
    }
  }
  // A writer dropped before it finishes stops its builders' threads.
  MemorySidecarStore target;
  MemorySidecarStore scratch;
  SidecarWriter dropped(target, scratch, echoBuilders(dir.path()), SidecarListings::kFinalAsAdded);
  for (const FixtureListing& listing : listings) dropped.add(ListingBytes(encodeListing(listing)));
}

// The header's table of sections, changed and its check made again (a faulty writer): a table
// that does not lay the sections end to end after the columns leaves the columns readable and
// no section trusted; one that does but ends elsewhere than the file is a sidecar cut or grown,
// damaged. Changed without a new check, the header is damaged.
TEST(SidecarWriter, ATableOfSectionsThatSaysNonsenseGivesNoSection) {
  using sidecar::Header;
  enum class Outcome { kSections, kNoSections, kDamaged };
  struct Case {
    std::string what;
    void (*change)(Header& header);
    Outcome outcome;
  };
  const Case cases[] = {
      {"as written", [](Header&) {}, Outcome::kSections},
      {"a kind of 0", [](Header& h) { h.sections[1].kind = 0; }, Outcome::kNoSections},
      {"one kind twice", [](Header& h) { h.sections[1].kind = h.sections[0].kind; },
       Outcome::kNoSections},
      {"a gap before a section", [](Header& h) { h.sections[1].offset += 1; },
       Outcome::kNoSections},
      {"a section longer, the next shorter",
       [](Header& h) {
         h.sections[0].length += 8;
         h.sections[1].length -= 8;
       },
       Outcome::kNoSections},
      {"an overlong length",
       [](Header& h) { h.sections[1].length = UINT64_MAX - h.sections[1].offset + 1; },
       Outcome::kNoSections},
      {"more rows than the table has", [](Header& h) { h.sectionCount = 9; }, Outcome::kNoSections},
      {"sections starting inside the columns", [](Header& h) { h.sections[0].offset -= 8; },
       Outcome::kNoSections},
      {"the last section past the end", [](Header& h) { h.sections[1].length += 1; },
       Outcome::kDamaged},
      {"a section left out", [](Header& h) { h.sectionCount = 1; }, Outcome::kDamaged},
  };
  TempDir dir;
  const std::filesystem::path path = dir / "ROAMR.RL";
  writeDataFile(path, numberedListings(kListings));
  const RandomFile data = openData(path);
  const std::vector<uint8_t> written = *listingIndexBytesWith(data, echoBuilders);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = written;
    Header header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    c.change(header);
    std::memcpy(bytes.data(), &header, sizeof header);
    writeFile(sidecarPathFor(path), bytes);
    SidecarStatus status = SidecarStatus::kAbsent;
    const bool sections = c.outcome == Outcome::kSections;
    // The old check: the header is damaged, unless nothing changed.
    EXPECT_EQ(ListingIndex::open(data, kListings, &status).has_value(), sections);
    header.headerCheck = sidecar::headerCheckOf(header);
    std::memcpy(bytes.data(), &header, sizeof header);
    writeFile(sidecarPathFor(path), bytes);
    const std::optional<ListingIndex> index = ListingIndex::open(data, kListings, &status);
    if (c.outcome == Outcome::kDamaged) {
      EXPECT_EQ(status, SidecarStatus::kDamaged);
      continue;
    }
    ASSERT_TRUE(index.has_value()) << static_cast<int>(status);
    EXPECT_EQ(index->section(SidecarSectionKind::kMapCells).has_value(), sections);
    EXPECT_EQ(index->section(SidecarSectionKind::kNameTrigrams).has_value(), sections);
    std::vector<IndexEntry> entries(kIndexBlockEntries);
    EXPECT_TRUE(index->readBlock(0, entries));
  }
  // A table that is sound but a sidecar cut short or grown: damaged, as the columns would be.
  for (const std::ptrdiff_t change : {-1, +1}) {
    std::vector<uint8_t> bytes = written;
    bytes.resize(static_cast<size_t>(static_cast<std::ptrdiff_t>(bytes.size()) + change));
    writeFile(sidecarPathFor(path), bytes);
    SidecarStatus status = SidecarStatus::kAbsent;
    EXPECT_FALSE(ListingIndex::open(data, kListings, &status).has_value());
    EXPECT_EQ(status, SidecarStatus::kDamaged);
  }
}

// check --sidecar's comparison goes on past the columns into each section, and names the first
// that differs.
TEST(SidecarWriter, TheComparisonNamesTheSectionThatDiffers) {
  TempDir dir;
  const std::filesystem::path path = dir / "ROAMR.RL";
  writeDataFile(path, numberedListings(kListings));
  const RandomFile data = openData(path);
  const std::vector<uint8_t> written = *listingIndexBytesWith(data, echoBuilders);
  writeFile(sidecarPathFor(path), written);
  EXPECT_FALSE(firstSidecarDifferenceWith(data, echoBuilders).has_value());
  const std::optional<ListingIndex> index = ListingIndex::open(data, kListings);
  ASSERT_TRUE(index.has_value());
  struct Case {
    SidecarSectionKind kind;
    std::string_view name;
  };
  for (const Case c : {Case{SidecarSectionKind::kMapCells, "map cells"},
                       Case{SidecarSectionKind::kNameTrigrams, "name trigrams"}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = written;
    const SidecarSectionSpan span = *index->section(c.kind);
    bytes[span.offset + span.length - 1] ^= 0x40;
    writeFile(sidecarPathFor(path), bytes);
    const std::optional<SidecarDifference> difference =
        firstSidecarDifferenceWith(data, echoBuilders);
    ASSERT_TRUE(difference.has_value());
    EXPECT_EQ(difference->part, SidecarDifference::Part::kSection);
    EXPECT_EQ(difference->field, c.name);
  }
  // A sidecar written without the sections differs first in its header's table.
  writeFile(sidecarPathFor(path), *listingIndexBytesWith(data, [](const std::filesystem::path&) {
              return std::vector<std::unique_ptr<SidecarSectionBuilder>>{};
            }));
  const std::optional<SidecarDifference> difference =
      firstSidecarDifferenceWith(data, echoBuilders);
  ASSERT_TRUE(difference.has_value());
  EXPECT_EQ(difference->part, SidecarDifference::Part::kHeader);
  EXPECT_EQ(difference->field, "table of sections");
}

}  // namespace
}  // namespace wayfarlex::testing
