#include "listing/listing_index.h"

#include <cstring>

#include "listing/geography_table.h"
#include "listing/subject_vocabulary.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr std::array<char, 8> kMagic = {'W', 'F', 'X', 'R', 'L', 'X', '1', '\n'};
constexpr uint32_t kVersion = 1;

struct Header {
  std::array<char, 8> magic;
  uint32_t version;
  uint32_t entrySize;
  uint64_t dataBytes;
  int64_t dataModifiedNs;
  int32_t listingCount;
  int32_t scrambleOffset;
  uint64_t sample;       // check of the first and the last listing's stored bytes
  uint64_t headerCheck;  // check of everything above
};
static_assert(sizeof(Header) == 56);

// A fast check of a run of bytes (eight lanes of a multiply, mixed at the end), not a
// cryptographic one: it tells a damaged or foreign block, not a forged one.
uint64_t checkOf(std::span<const uint8_t> bytes, uint64_t seed) {
  constexpr uint64_t kMul = 0xBF58476D1CE4E5B9ULL;
  std::array<uint64_t, 8> lane{};
  for (size_t k = 0; k < lane.size(); ++k) lane[k] = seed * 0x9E3779B97F4A7C15ULL + k;
  size_t i = 0;
  for (; i + 64 <= bytes.size(); i += 64) {
    for (size_t k = 0; k < lane.size(); ++k) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lane[k] = (lane[k] ^ word) * kMul;
    }
  }
  uint64_t h = bytes.size() ^ seed;
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kMul;
  for (uint64_t l : lane) {
    h = (h ^ l ^ (l >> 32)) * kMul;
    h ^= h >> 29;
  }
  return h;
}

template <class T>
std::span<const uint8_t> bytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}

uint64_t headerCheckOf(const Header& header) {
  return checkOf(bytesOf(header).first(offsetof(Header, headerCheck)), 1);
}

int32_t blockCountFor(int32_t listings) {
  return (listings + kIndexBlockEntries - 1) / kIndexBlockEntries;
}

uint64_t entriesOffset(int32_t listings) {
  return sizeof(Header) + sizeof(uint64_t) * static_cast<uint64_t>(blockCountFor(listings));
}

// The first and the last listing's bytes, read as the search reads them.
uint64_t sampleOf(const RandomFile& data, int32_t listings) {
  std::array<uint8_t, kBlockSize> record{};
  data.readRecord(1, record, kStoredBlank);
  uint64_t h = checkOf(record, 2);
  data.readRecord(listings, record, kStoredBlank);
  return checkOf(record, h);
}

}  // namespace

uint8_t subjectCode(std::string_view plain) {
  for (size_t i = 0; i < kSubjectNames.size(); ++i) {
    if (plain == kSubjectNames[i]) return static_cast<uint8_t>(i + 1);
  }
  if (plain == "all subjects") return kSubjectNames.size() + 1;
  if (plain == "not used") return kSubjectNames.size() + 2;
  return 0;
}

uint8_t stateCode(std::string_view plain) {
  uint8_t code = 0;
  for (const GeographyRow& row : geographyTable()) {
    if (!isStateRow(row.text)) continue;
    ++code;
    if (plain.size() == 2 && row.text.substr(0, 2) == plain) return code;
  }
  return 0;
}

IndexEntry indexEntryFor(ListingBytes listing, int scrambleOffset) {
  IndexEntry entry{};
  std::string text;
  const std::array<const FieldSlot*, 3> subjects = {&field::kSubjectCode1, &field::kSubjectCode2,
                                                    &field::kSubjectCode3};
  int firstBad = 0;
  for (size_t k = 0; k < subjects.size(); ++k) {
    // A field with a byte that decodes to nothing equals no criterion: "other".
    const bool clean =
        decodeFieldLenient(text, listing, *subjects[k], '\0', firstBad, scrambleOffset) == 0;
    // The field must hold the text and blanks only: a criterion is compared padded.
    entry.subjects[k] = clean ? subjectCode(text) : 0;
  }
  entry.state =
      decodeFieldLenient(text, listing, field::kStateCode, '\0', firstBad, scrambleOffset) == 0
          ? stateCode(text)
          : 0;
  try {
    decodeFieldInto(text, listing, field::kLatitudeText, scrambleOffset);
    entry.latitude = readCoordinate(text);
    decodeFieldInto(text, listing, field::kLongitudeText, scrambleOffset);
    entry.longitude = readCoordinate(text);
  } catch (const RuntimeError&) {
    entry.latitude = entry.longitude = 0;
    entry.flags |= kCoordinatesFail;
  }
  return entry;
}

std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data) {
  try {
    const std::filesystem::path folder = data.has_parent_path() ? data.parent_path() : ".";
    const RandomFile file = RandomFile::open(folder, data.filename().string(), kBlockSize);
    if (!file.exists()) return std::nullopt;
    const int32_t listings = listingCountForLength(file.lengthBytes());
    Header header{kMagic,
                  kVersion,
                  sizeof(IndexEntry),
                  file.lengthBytes(),
                  file.modifiedNs(),
                  listings,
                  kScrambleOffset,
                  0,
                  0};
    if (listings > 0) header.sample = sampleOf(file, listings);
    header.headerCheck = headerCheckOf(header);

    std::vector<IndexEntry> entries(static_cast<size_t>(listings));
    std::array<uint8_t, kBlockSize> record{};
    for (int32_t n = 1; n <= listings; ++n) {
      file.readRecord(n, record, kStoredBlank);
      entries[static_cast<size_t>(n - 1)] = indexEntryFor(ListingBytes(record));
    }
    std::vector<uint64_t> checks(static_cast<size_t>(blockCountFor(listings)));
    for (size_t b = 0; b < checks.size(); ++b) {
      const size_t first = b * kIndexBlockEntries;
      const size_t count = std::min<size_t>(kIndexBlockEntries, entries.size() - first);
      checks[b] = checkOf(
          {reinterpret_cast<const uint8_t*>(entries.data() + first), count * sizeof(IndexEntry)},
          b);
    }
    std::vector<uint8_t> bytes;
    const auto append = [&bytes](const void* from, size_t length) {
      const auto* at = static_cast<const uint8_t*>(from);
      bytes.insert(bytes.end(), at, at + length);
    };
    bytes.reserve(entriesOffset(listings) + entries.size() * sizeof(IndexEntry));
    append(&header, sizeof header);
    append(checks.data(), checks.size() * sizeof(uint64_t));
    append(entries.data(), entries.size() * sizeof(IndexEntry));
    return bytes;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

ListingIndex::ListingIndex(RandomFile file, int32_t count, std::vector<uint64_t> checks)
    : file_(std::move(file)), count_(count), checks_(std::move(checks)) {}

std::optional<ListingIndex> ListingIndex::open(const std::filesystem::path& directory,
                                               const RandomFile& data, int32_t listingCount) {
  try {
    RandomFile file = RandomFile::open(directory, kIndexFileName, sizeof(IndexEntry));
    if (!file.exists() || listingCount <= 0) return std::nullopt;
    const uint64_t entries = entriesOffset(listingCount);
    if (file.lengthBytes() != entries + sizeof(IndexEntry) * static_cast<uint64_t>(listingCount)) {
      return std::nullopt;
    }
    Header header{};
    if (file.readAt(0, {reinterpret_cast<uint8_t*>(&header), sizeof header}) != sizeof header) {
      return std::nullopt;
    }
    if (header.magic != kMagic || header.version != kVersion ||
        header.entrySize != sizeof(IndexEntry) || header.headerCheck != headerCheckOf(header) ||
        header.dataBytes != data.lengthBytes() || header.dataModifiedNs != data.modifiedNs() ||
        header.listingCount != listingCount || header.scrambleOffset != kScrambleOffset ||
        header.sample != sampleOf(data, listingCount)) {
      return std::nullopt;
    }
    std::vector<uint64_t> checks(static_cast<size_t>(blockCountFor(listingCount)));
    const size_t checkBytes = checks.size() * sizeof(uint64_t);
    if (file.readAt(sizeof header, {reinterpret_cast<uint8_t*>(checks.data()), checkBytes}) !=
        checkBytes) {
      return std::nullopt;
    }
    return ListingIndex(std::move(file), listingCount, std::move(checks));
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

bool ListingIndex::readBlock(int32_t block, std::span<IndexEntry> out) const {
  const uint64_t first = static_cast<uint64_t>(block) * kIndexBlockEntries;
  const size_t bytes = out.size() * sizeof(IndexEntry);
  auto* raw = reinterpret_cast<uint8_t*>(out.data());
  try {
    if (file_.readAt(entriesOffset(count_) + first * sizeof(IndexEntry), {raw, bytes}) != bytes) {
      return false;
    }
  } catch (const RuntimeError&) {
    return false;
  }
  return checkOf({raw, bytes}, static_cast<uint64_t>(block)) == checks_[static_cast<size_t>(block)];
}

}  // namespace wayfarlex
