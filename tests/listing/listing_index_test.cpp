// The sidecar as a file: its name beside the data file, what open makes of it (matching, stale,
// another version, damaged), its two columns with their block checks, and whether it still
// matches after the data file and it travel together.

#include "listing/listing_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>

#include "fixtures/listing_fixture.h"
#include "fixtures/sidecar_fixture.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"

namespace wayfarlex::testing {
namespace {

// A past time with nanoseconds, so that a copy made now has another second and a copy that
// keeps only seconds has lost something.
const std::filesystem::file_time_type kWritten =
    std::filesystem::file_time_type::clock::from_sys(
        std::chrono::sys_seconds{std::chrono::seconds{1'600'000'000}}) +
    std::chrono::nanoseconds{123'456'789};

void writeSidecar(const std::filesystem::path& data, const std::filesystem::path& sidecar) {
  const std::optional<std::vector<uint8_t>> bytes = listingIndexBytes(data);
  ASSERT_TRUE(bytes.has_value());
  std::ofstream out(sidecar, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
}

// A data file of `count` numbered listings at `data`, written at kWritten, and its sidecar.
void writePair(const std::filesystem::path& data, int count) {
  writeDataFile(data, numberedListings(count));
  std::filesystem::last_write_time(data, kWritten);
  writeSidecar(data, sidecarPathFor(data));
}

SidecarStatus statusOf(const std::filesystem::path& data) {
  const RandomFile file =
      RandomFile::open(data.parent_path(), data.filename().string(), kBlockSize);
  SidecarStatus status = SidecarStatus::kMatches;
  const std::optional<ListingIndex> index =
      ListingIndex::open(file, listingCountForLength(file.lengthBytes()), &status);
  EXPECT_EQ(index.has_value(), status == SidecarStatus::kMatches);
  EXPECT_EQ(sidecarStatus(data), status);
  return status;
}

void patch(const std::filesystem::path& file, std::streamoff at, std::string_view bytes) {
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  io.seekp(at);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ListingIndex, IsNamedAfterTheDataFileAndFoundBesideItWhateverTheCase) {
  EXPECT_EQ(sidecarPathFor("OTHER.RL"), "OTHER.RLX");
  EXPECT_EQ(sidecarPathFor("roamr.rl"), "roamr.rlx");
  EXPECT_EQ(sidecarPathFor("/srv/Mixed.Rl"), "/srv/Mixed.Rlx");
  struct Case {
    std::string data;
    std::string sidecar;  // the name it has on disk
    SidecarStatus status;
  };
  const Case cases[] = {
      {"ROAMR.RL", "ROAMR.RLX", SidecarStatus::kMatches},
      {"OTHER.RL", "OTHER.RLX", SidecarStatus::kMatches},
      {"roamr.rl", "roamr.rlx", SidecarStatus::kMatches},
      {"ROAMR.RL", "roamr.rlx", SidecarStatus::kMatches},
      {"roamr.rl", "ROAMR.RLX", SidecarStatus::kMatches},
      {"ROAMR.RL", "ROAMR.rlX", SidecarStatus::kMatches},
      {"OTHER.RL", "ROAMR.RLX", SidecarStatus::kAbsent},
      {"ROAMR.RL", "ROAMR.RL.X", SidecarStatus::kAbsent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data + " beside " + c.sidecar);
    TempDir dir;
    std::filesystem::create_directory(dir / "here");
    writePair(dir / "here" / c.data, 12);
    std::filesystem::rename(sidecarPathFor(dir / "here" / c.data), dir / "here" / c.sidecar);
    EXPECT_EQ(statusOf(dir / "here" / c.data), c.status);
  }
  // Only the sidecar beside the data file counts, not one in another folder; the exact name
  // comes before one that differs in case, and the name is the data file's as found.
  TempDir dir;
  std::filesystem::create_directory(dir / "a");
  std::filesystem::create_directory(dir / "b");
  writePair(dir / "a" / "ROAMR.RL", 12);
  writeDataFile(dir / "b" / "ROAMR.RL", numberedListings(12));
  EXPECT_EQ(statusOf(dir / "b" / "ROAMR.RL"), SidecarStatus::kAbsent);
  std::ofstream(dir / "a" / "roamr.rlx") << "not a sidecar";
  EXPECT_EQ(statusOf(dir / "a" / "ROAMR.RL"), SidecarStatus::kMatches);
  EXPECT_EQ(statusOf(dir / "a" / "roamr.rl"), SidecarStatus::kMatches);
  std::filesystem::remove(dir / "a" / "ROAMR.RLX");
  EXPECT_EQ(statusOf(dir / "a" / "ROAMR.RL"), SidecarStatus::kDamaged);
}

// Each case changes the pair after it was written, and says what open must make of it.
TEST(ListingIndex, ReadsOnlyAMatchingSidecarOfItsOwnVersion) {
  constexpr int kListings = 5000;
  const auto v1 = [](const std::filesystem::path& sidecar) {
    // A sidecar of the first version: its own magic, version and length, whatever its checks.
    std::vector<char> bytes(56 + 8 * 2 + 16 * kListings);
    using namespace std::string_view_literals;
    const std::string_view head = "WFXRLX1\n\x01\0\0\0\x10\0\0\0"sv;
    std::copy(head.begin(), head.end(), bytes.begin());
    std::ofstream(sidecar, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path& data, const std::filesystem::path& sidecar)>
        change;
    SidecarStatus status;
  };
  using Path = const std::filesystem::path&;
  const std::vector<Case> cases = {
      {"as written", [](Path, Path) {}, SidecarStatus::kMatches},
      {"no sidecar", [](Path, Path sidecar) { std::filesystem::remove(sidecar); },
       SidecarStatus::kAbsent},
      {"the data file a second later",
       [](Path data, Path) {
         std::filesystem::last_write_time(data, kWritten + std::chrono::seconds(1));
       },
       SidecarStatus::kStale},
      {"the data file changed again within its second",
       [](Path data, Path) {
         std::filesystem::last_write_time(data, kWritten + std::chrono::nanoseconds(1000));
       },
       SidecarStatus::kStale},
      {"the data file's time of change with nanoseconds lost",
       [](Path data, Path) {
         std::filesystem::last_write_time(data, std::chrono::floor<std::chrono::seconds>(kWritten));
       },
       SidecarStatus::kMatches},
      {"a listing more",
       [](Path data, Path) {
         writeDataFile(data, numberedListings(kListings + 1));
         std::filesystem::last_write_time(data, kWritten);
       },
       SidecarStatus::kStale},
      {"the last listing rewritten in the same second",
       [](Path data, Path) {
         patch(data, (kListings - 1) * kBlockSize + field::kPlaceName.offset, "\x60");
         std::filesystem::last_write_time(data, kWritten);
       },
       SidecarStatus::kStale},
      {"version 1", [&](Path, Path sidecar) { v1(sidecar); }, SidecarStatus::kOtherVersion},
      {"version 2, which kept the time to the second",
       [](Path, Path sidecar) {
         patch(sidecar, 6, "2");
         patch(sidecar, 8, "\x02");
       },
       SidecarStatus::kStale},
      {"a later version", [](Path, Path sidecar) { patch(sidecar, 6, "5"); },
       SidecarStatus::kOtherVersion},
      {"not a sidecar", [](Path, Path sidecar) { std::ofstream(sidecar) << "ROAMR.RLX"; },
       SidecarStatus::kDamaged},
      {"empty", [](Path, Path sidecar) { std::filesystem::resize_file(sidecar, 0); },
       SidecarStatus::kDamaged},
      {"the header damaged", [](Path, Path sidecar) { patch(sidecar, 30, "\x7f"); },
       SidecarStatus::kDamaged},
      {"a byte short",
       [](Path, Path sidecar) {
         std::filesystem::resize_file(sidecar, std::filesystem::file_size(sidecar) - 1);
       },
       SidecarStatus::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writePair(dir / "ROAMR.RL", kListings);
    c.change(dir / "ROAMR.RL", dir / "ROAMR.RLX");
    EXPECT_EQ(statusOf(dir / "ROAMR.RL"), c.status);
  }
}

TEST(ListingIndex, HoldsEachListingsStoredNameAndChecksEachBlockOfEachColumn) {
  constexpr int kListings = kIndexBlockEntries + 300;  // a part-filled second block
  TempDir dir;
  writePair(dir / "ROAMR.RL", kListings);
  const RandomFile data = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  const auto readable = [&](int32_t block) {
    const std::optional<ListingIndex> index = ListingIndex::open(data, kListings);
    if (!index) return std::pair(false, false);
    const size_t count = block == 0 ? kIndexBlockEntries : kListings - kIndexBlockEntries;
    std::vector<IndexEntry> entries(count);
    std::vector<uint8_t> names(count * kIndexNameBytes);
    return std::pair(index->readBlock(block, entries), index->readNames(block, names));
  };

  const std::optional<ListingIndex> index = ListingIndex::open(data, kListings);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->blockCount(), 2);
  std::vector<uint8_t> names((kListings - kIndexBlockEntries) * kIndexNameBytes);
  ASSERT_TRUE(index->readNames(1, names));
  std::array<uint8_t, kBlockSize> record{};
  for (int32_t n = kIndexBlockEntries + 1; n <= kListings; n += 37) {
    data.readRecord(n, record, kStoredBlank);
    const auto* name = names.data() + (n - kIndexBlockEntries - 1) * kIndexNameBytes;
    EXPECT_TRUE(std::equal(name, name + kIndexNameBytes, record.begin() + field::kPlaceName.offset))
        << n;
  }
  // Asked for too much, or for a block that is not there.
  names.push_back(0);
  EXPECT_FALSE(index->readNames(1, names));
  EXPECT_FALSE(index->readNames(2, std::span(names).first(kIndexNameBytes)));
  EXPECT_FALSE(index->readNames(-1, std::span(names).first(kIndexNameBytes)));

  EXPECT_EQ(readable(0), std::pair(true, true));
  EXPECT_EQ(readable(1), std::pair(true, true));
  // A name of the second block damaged: only that block of that column fails.
  const sidecar::ColumnsLayout layout = sidecar::layoutOf(kSidecarVersion, kListings);
  patch(dir / "ROAMR.RLX", static_cast<std::streamoff>(layout.entryChecks) - 5, "\x01");
  EXPECT_EQ(readable(0), std::pair(true, true));
  EXPECT_EQ(readable(1), std::pair(true, false));
  // An entry of the first block damaged: its names still read.
  patch(dir / "ROAMR.RLX", static_cast<std::streamoff>(layout.entries) + 3, "\x01");
  EXPECT_EQ(readable(0), std::pair(false, true));
}

// A version 3 sidecar (columns only) still matches and reads as it did: the same entries and
// names as version 4's, each block checked, and no section; stale and damaged as before.
TEST(ListingIndex, StillReadsAVersion3SidecarByItsColumns) {
  constexpr int kListings = kIndexBlockEntries + 300;
  TempDir dir;
  writePair(dir / "ROAMR.RL", kListings);
  const RandomFile data = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  const auto columnsOf = [&](const ListingIndex& index) {
    std::vector<IndexEntry> entries(kListings);
    std::vector<uint8_t> names(kListings * kIndexNameBytes);
    for (int32_t b = 0; b < index.blockCount(); ++b) {
      const size_t first = static_cast<size_t>(b) * kIndexBlockEntries;
      const size_t count = std::min<size_t>(kIndexBlockEntries, kListings - first);
      EXPECT_TRUE(index.readBlock(b, std::span(entries).subspan(first, count)));
      EXPECT_TRUE(index.readNames(
          b, std::span(names).subspan(first * kIndexNameBytes, count * kIndexNameBytes)));
    }
    const std::span<const uint8_t> entryBytes(reinterpret_cast<const uint8_t*>(entries.data()),
                                              entries.size() * sizeof(IndexEntry));
    return std::pair(std::vector<uint8_t>(entryBytes.begin(), entryBytes.end()), names);
  };
  const std::optional<ListingIndex> current = ListingIndex::open(data, kListings);
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->version(), kSidecarVersion);
  const auto currentColumns = columnsOf(*current);

  const std::vector<uint8_t> old = columnsOnlySidecar(data);
  std::ofstream(dir / "ROAMR.RLX", std::ios::binary)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  EXPECT_EQ(statusOf(dir / "ROAMR.RL"), SidecarStatus::kMatches);
  uint32_t version = 0;
  EXPECT_EQ(sidecarStatus(dir / "ROAMR.RL", &version), SidecarStatus::kMatches);
  EXPECT_EQ(version, 3U);
  const std::optional<ListingIndex> columnsOnly = ListingIndex::open(data, kListings);
  ASSERT_TRUE(columnsOnly.has_value());
  EXPECT_EQ(columnsOnly->version(), 3U);
  EXPECT_TRUE(columnsOf(*columnsOnly) == currentColumns);
  EXPECT_FALSE(columnsOnly->section(SidecarSectionKind::kMapCells).has_value());
  EXPECT_FALSE(columnsOnly->section(SidecarSectionKind::kNameTrigrams).has_value());

  // Its last name damaged: that block of names fails its check.
  patch(dir / "ROAMR.RLX", static_cast<std::streamoff>(old.size()) - 1, "\x01");
  std::vector<uint8_t> names(300 * kIndexNameBytes);
  EXPECT_FALSE(ListingIndex::open(data, kListings)->readNames(1, names));
  std::filesystem::resize_file(dir / "ROAMR.RLX", old.size() - 1);
  EXPECT_EQ(statusOf(dir / "ROAMR.RL"), SidecarStatus::kDamaged);
  std::filesystem::resize_file(dir / "ROAMR.RLX", old.size());
  patch(dir / "ROAMR.RLX", 30, "\x7f");
  EXPECT_EQ(statusOf(dir / "ROAMR.RL"), SidecarStatus::kDamaged);
  std::ofstream(dir / "ROAMR.RLX", std::ios::binary)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  std::filesystem::last_write_time(dir / "ROAMR.RL", kWritten + std::chrono::seconds(1));
  EXPECT_EQ(statusOf(dir / "ROAMR.RL"), SidecarStatus::kStale);
}

// Copies that keep the time of change to the second keep the pair matching; a plain copy, which
// gives the data file a new time, makes the sidecar stale.
TEST(ListingIndex, StillMatchesAfterCopiesThatKeepTheTimeOfChange) {
  struct Case {
    std::string tool;
    std::string command;  // copies folder "from" into folder "to", run in the test's folder
    SidecarStatus status;
  };
  const Case cases[] = {
      {"cp", "cp -p from/ROAMR.RL from/ROAMR.RLX to/", SidecarStatus::kMatches},
      {"tar", "tar -cf pair.tar -C from . && tar -xf pair.tar -C to", SidecarStatus::kMatches},
      {"rsync", "rsync -t from/ROAMR.RL from/ROAMR.RLX to/", SidecarStatus::kMatches},
      {"cp", "cp from/ROAMR.RL from/ROAMR.RLX to/", SidecarStatus::kStale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (std::system(("command -v " + c.tool + " >/dev/null").c_str()) != 0) {
      ADD_FAILURE() << c.tool << " is not installed: make setup installs it";
      continue;
    }
    TempDir dir;
    std::filesystem::create_directory(dir / "from");
    std::filesystem::create_directory(dir / "to");
    writePair(dir / "from" / "ROAMR.RL", 20);
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && " + c.command).c_str()), 0);
    EXPECT_EQ(statusOf(dir / "to" / "ROAMR.RL"), c.status);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
