#include "listing/listing_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "listing/geography_table.h"
#include "listing/listing_scanner.h"
#include "listing/subject_vocabulary.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// Every version's magic starts with kMagicStem; the rest and the version field tell the version.
constexpr std::string_view kMagicStem = "WFXRLX";
constexpr std::array<char, 8> kMagic = {'W', 'F', 'X', 'R', 'L', 'X', '3', '\n'};
constexpr uint32_t kVersion = 3;
// The version before, laid out as this one but with the time of change to the second only:
// read as stale, so that index renews it.
constexpr std::array<char, 8> kSecondsMagic = {'W', 'F', 'X', 'R', 'L', 'X', '2', '\n'};
constexpr uint32_t kSecondsVersion = 2;
// Listings whose bytes the header samples, spread evenly from the first to the last.
constexpr int32_t kSampledListings = 16;
// Added to a block's number to seed its names' check, so that no block passes for another.
constexpr uint64_t kNamesSeed = uint64_t{1} << 32;

struct Header {
  std::array<char, 8> magic;
  uint32_t version;
  uint32_t entrySize;
  uint32_t nameSize;
  uint32_t blockEntries;
  uint64_t dataBytes;
  int64_t dataModifiedNs;  // the data file's time of change, in nanoseconds since the epoch
  int32_t listingCount;
  int32_t scrambleOffset;
  uint64_t sample;       // check of the sampled listings' stored bytes
  uint64_t headerCheck;  // check of everything above
};
static_assert(sizeof(Header) == 64);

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
  // In 64 bits: a file may hold up to INT32_MAX listings.
  return static_cast<int32_t>((int64_t{listings} + kIndexBlockEntries - 1) / kIndexBlockEntries);
}

uint64_t entriesOffset(int32_t listings) {
  return sizeof(Header) + 2 * sizeof(uint64_t) * static_cast<uint64_t>(blockCountFor(listings));
}

uint64_t namesOffset(int32_t listings) {
  return entriesOffset(listings) + sizeof(IndexEntry) * static_cast<uint64_t>(listings);
}

uint64_t sidecarLength(int32_t listings) {
  return namesOffset(listings) + kIndexNameBytes * static_cast<uint64_t>(listings);
}

constexpr int64_t kNsPerSecond = 1'000'000'000;

// Seconds since the epoch, rounded down also before it.
int64_t wholeSeconds(int64_t ns) { return ns / kNsPerSecond - (ns % kNsPerSecond < 0 ? 1 : 0); }

// Whether the data file's time of change `now` is the one the sidecar was made for: to the
// nanosecond, so that an edit within the second is seen; a copy that kept only the whole second
// (nanoseconds 0: dpkg, older tar formats) matches on the second.
bool sameTimeOfChange(int64_t made, int64_t now) {
  if (now - wholeSeconds(now) * kNsPerSecond == 0) return wholeSeconds(made) == wholeSeconds(now);
  return made == now;
}

// Listings spread through the file, read as the search reads them: a rewrite that keeps the size
// and the second of the change is unlikely to leave all of them alone.
uint64_t sampleOf(const RandomFile& data, int32_t listings) {
  std::array<uint8_t, kBlockSize> record{};
  uint64_t h = 2;
  for (int32_t k = 0; k < kSampledListings && listings > 0; ++k) {
    const int64_t n = 1 + int64_t{listings - 1} * k / (kSampledListings - 1);
    data.readRecord(n, record, kStoredBlank);
    h = checkOf(record, h);
  }
  return h;
}

Header headerFor(const RandomFile& data, int32_t listings) {
  Header header{kMagic,
                kVersion,
                sizeof(IndexEntry),
                kIndexNameBytes,
                kIndexBlockEntries,
                data.lengthBytes(),
                data.modifiedNs(),
                listings,
                kScrambleOffset,
                sampleOf(data, listings),
                0};
  header.headerCheck = headerCheckOf(header);
  return header;
}

// Block b's bytes of a column of `size` bytes a listing.
std::span<const uint8_t> blockOf(std::span<const uint8_t> column, size_t size, int32_t b) {
  const size_t first = static_cast<size_t>(b) * kIndexBlockEntries * size;
  return column.subspan(first, std::min(kIndexBlockEntries * size, column.size() - first));
}

// What the sidecar `file` is for the data file `data` of `listings` listings.
SidecarStatus statusOf(const RandomFile& file, const RandomFile& data, int32_t listings) {
  Header header{};
  const size_t got = file.readAt(0, {reinterpret_cast<uint8_t*>(&header), sizeof header});
  if (got < offsetof(Header, entrySize) ||
      std::string_view(header.magic.data(), kMagicStem.size()) != kMagicStem) {
    return SidecarStatus::kDamaged;
  }
  if (header.magic == kSecondsMagic && header.version == kSecondsVersion) {
    return SidecarStatus::kStale;
  }
  if (header.magic != kMagic || header.version != kVersion) return SidecarStatus::kOtherVersion;
  if (got != sizeof header || header.headerCheck != headerCheckOf(header) ||
      header.entrySize != sizeof(IndexEntry) || header.nameSize != kIndexNameBytes ||
      header.blockEntries != kIndexBlockEntries || header.listingCount < 0 ||
      file.lengthBytes() != sidecarLength(header.listingCount)) {
    return SidecarStatus::kDamaged;
  }
  if (header.dataBytes != data.lengthBytes() ||
      !sameTimeOfChange(header.dataModifiedNs, data.modifiedNs()) ||
      header.listingCount != listings || header.scrambleOffset != kScrambleOffset ||
      header.sample != sampleOf(data, listings)) {
    return SidecarStatus::kStale;
  }
  return SidecarStatus::kMatches;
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
  if (plain.size() != 2) return 0;
  // The first two letters of each state row in table order, told once: classifying every row
  // for every listing was a large share of writing a sidecar.
  static const std::vector<std::string_view> kStateStarts = [] {
    std::vector<std::string_view> starts;
    for (const GeographyRow& row : geographyTable()) {
      if (isStateRow(row.text)) starts.push_back(row.text.substr(0, 2));
    }
    return starts;
  }();
  const auto found = std::find(kStateStarts.begin(), kStateStarts.end(), plain);
  return found == kStateStarts.end() ? 0 : static_cast<uint8_t>(found - kStateStarts.begin() + 1);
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

std::filesystem::path sidecarPathFor(const std::filesystem::path& dataFile) {
  const std::string name = dataFile.filename().string();
  const bool small = !name.empty() && name.back() >= 'a' && name.back() <= 'z';
  std::filesystem::path sidecar = dataFile;
  sidecar.replace_filename(name + (small ? "x" : "X"));
  return sidecar;
}

std::optional<std::vector<uint8_t>> listingIndexBytes(
    const RandomFile& data, const std::function<void(int32_t)>& listingsRead) {
  try {
    if (!data.exists()) return std::nullopt;
    const int32_t listings = listingCountForLength(data.lengthBytes());
    const Header header = headerFor(data, listings);
    std::vector<IndexEntry> entries(static_cast<size_t>(listings));
    std::vector<uint8_t> names(static_cast<size_t>(listings) * kIndexNameBytes);
    // In order, a chunk at a time, a short last listing filled with stored blanks.
    ListingScanner scanner(data);
    for (int32_t n = 1; n <= listings; ++n) {
      const ListingBytes listing = scanner.listing(n);
      const auto at = static_cast<size_t>(n - 1);
      entries[at] = indexEntryFor(listing);
      std::copy_n(listing.begin() + field::kPlaceName.offset, kIndexNameBytes,
                  names.begin() + static_cast<ptrdiff_t>(at * kIndexNameBytes));
      if (listingsRead && (n % kIndexBlockEntries == 0 || n == listings)) listingsRead(n);
    }
    const std::span<const uint8_t> entryBytes = {reinterpret_cast<const uint8_t*>(entries.data()),
                                                 entries.size() * sizeof(IndexEntry)};
    const auto blocks = static_cast<size_t>(blockCountFor(listings));
    std::vector<uint64_t> checks(2 * blocks);
    for (size_t b = 0; b < blocks; ++b) {
      const auto block = static_cast<int32_t>(b);
      checks[b] = checkOf(blockOf(entryBytes, sizeof(IndexEntry), block), b);
      checks[blocks + b] = checkOf(blockOf(names, kIndexNameBytes, block), b + kNamesSeed);
    }
    std::vector<uint8_t> bytes;
    const auto append = [&bytes](const void* from, size_t length) {
      const auto* at = static_cast<const uint8_t*>(from);
      bytes.insert(bytes.end(), at, at + length);
    };
    bytes.reserve(sidecarLength(listings));
    append(&header, sizeof header);
    append(checks.data(), checks.size() * sizeof(uint64_t));
    append(entryBytes.data(), entryBytes.size());
    append(names.data(), names.size());
    return bytes;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data) {
  try {
    const std::filesystem::path folder = data.has_parent_path() ? data.parent_path() : ".";
    return listingIndexBytes(RandomFile::open(folder, data.filename().string(), kBlockSize));
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

SidecarStatus sidecarStatus(const std::filesystem::path& dataFile) {
  SidecarStatus status = SidecarStatus::kAbsent;
  try {
    const std::filesystem::path folder = dataFile.has_parent_path() ? dataFile.parent_path() : ".";
    const RandomFile data = RandomFile::open(folder, dataFile.filename().string(), kBlockSize);
    ListingIndex::open(data, listingCountForLength(data.lengthBytes()), &status);
  } catch (const RuntimeError&) {
    // A data file that cannot be opened has no sidecar that could match it.
  }
  return status;
}

namespace {

// The header field at byte `offset` of the header.
std::string_view headerFieldAt(size_t offset) {
  if (offset < offsetof(Header, version)) return "format mark";
  if (offset < offsetof(Header, entrySize)) return "format version";
  if (offset < offsetof(Header, dataBytes)) return "layout";
  if (offset < offsetof(Header, dataModifiedNs)) return "size of the file";
  if (offset < offsetof(Header, listingCount)) return "time of change of the file";
  if (offset < offsetof(Header, scrambleOffset)) return "listing count";
  if (offset < offsetof(Header, sample)) return "scramble offset";
  if (offset < offsetof(Header, headerCheck)) return "sample of listings";
  return "check of the header";
}

// The first byte at which `expected` and the sidecar's bytes from `offset` on differ, read a
// megabyte at a time; nothing when they agree.
std::optional<uint64_t> firstDifferentByte(const RandomFile& sidecar, uint64_t offset,
                                           std::span<const uint8_t> expected) {
  std::vector<uint8_t> chunk(std::min<size_t>(expected.size(), size_t{1} << 20));
  for (size_t done = 0; done < expected.size();) {
    const size_t length = std::min(chunk.size(), expected.size() - done);
    const std::span<uint8_t> got(chunk.data(), length);
    const size_t read = sidecar.readAt(offset + done, got);
    const auto mismatch = std::mismatch(got.begin(), got.begin() + static_cast<ptrdiff_t>(read),
                                        expected.begin() + static_cast<ptrdiff_t>(done));
    if (mismatch.first != got.begin() + static_cast<ptrdiff_t>(read) || read < length) {
      return done + static_cast<size_t>(mismatch.first - got.begin());
    }
    done += length;
  }
  return std::nullopt;
}

SidecarDifference differenceAt(SidecarDifference::Part part, int32_t listing = 0, int32_t block = 0,
                               std::string_view field = {}) {
  return SidecarDifference{part, listing, block, field};
}

}  // namespace

std::optional<SidecarDifference> firstSidecarDifference(const RandomFile& data) {
  using Part = SidecarDifference::Part;
  std::optional<std::vector<uint8_t>> wanted = listingIndexBytes(data);
  if (!wanted) throw RuntimeError(err::kFileNotFound);
  const std::filesystem::path path = sidecarPathFor(data.path());
  const RandomFile sidecar =
      RandomFile::open(path.parent_path(), path.filename().string(), sizeof(IndexEntry));
  if (!sidecar.exists()) return differenceAt(Part::kAbsent);
  // A copy that kept only the second still matches: the sidecar's own nanoseconds are expected.
  Header made{};
  if (sidecar.readAt(0, {reinterpret_cast<uint8_t*>(&made), sizeof made}) == sizeof made &&
      made.magic == kMagic && sameTimeOfChange(made.dataModifiedNs, data.modifiedNs())) {
    Header header{};
    std::memcpy(&header, wanted->data(), sizeof header);
    header.dataModifiedNs = made.dataModifiedNs;
    header.headerCheck = headerCheckOf(header);
    std::memcpy(wanted->data(), &header, sizeof header);
  }
  const std::span<const uint8_t> expected(*wanted);
  const int32_t listings = listingCountForLength(data.lengthBytes());
  const auto blocks = static_cast<size_t>(blockCountFor(listings));
  // The header, then the entries and the names listing by listing, then the block checks that
  // follow from them, and last the length.
  if (const auto at = firstDifferentByte(sidecar, 0, expected.first(sizeof(Header)))) {
    return differenceAt(Part::kHeader, 0, 0, headerFieldAt(*at));
  }
  const uint64_t entries = entriesOffset(listings);
  const uint64_t names = namesOffset(listings);
  if (const auto at =
          firstDifferentByte(sidecar, entries, expected.subspan(entries, names - entries))) {
    return differenceAt(Part::kEntry, static_cast<int32_t>(*at / sizeof(IndexEntry)) + 1);
  }
  if (const auto at = firstDifferentByte(sidecar, names, expected.subspan(names))) {
    return differenceAt(Part::kName, static_cast<int32_t>(*at / kIndexNameBytes) + 1);
  }
  if (const auto at = firstDifferentByte(
          sidecar, sizeof(Header), expected.subspan(sizeof(Header), entries - sizeof(Header)))) {
    return differenceAt(
        Part::kBlockCheck, 0,
        static_cast<int32_t>((*at / sizeof(uint64_t)) % std::max<size_t>(blocks, 1)));
  }
  if (sidecar.lengthBytes() != expected.size()) return differenceAt(Part::kLength);
  return std::nullopt;
}

ListingIndex::ListingIndex(RandomFile file, int32_t count, std::vector<uint64_t> entryChecks,
                           std::vector<uint64_t> nameChecks)
    : file_(std::move(file)),
      count_(count),
      entryChecks_(std::move(entryChecks)),
      nameChecks_(std::move(nameChecks)) {}

std::optional<ListingIndex> ListingIndex::open(const RandomFile& data, int32_t listingCount,
                                               SidecarStatus* status) {
  SidecarStatus found = SidecarStatus::kAbsent;
  std::optional<ListingIndex> index;
  try {
    if (data.exists() && listingCount >= 0) {
      const std::filesystem::path sidecar = sidecarPathFor(data.path());
      RandomFile file =
          RandomFile::open(sidecar.parent_path(), sidecar.filename().string(), sizeof(IndexEntry));
      if (file.exists()) found = statusOf(file, data, listingCount);
      if (found == SidecarStatus::kMatches) {
        const auto blocks = static_cast<size_t>(blockCountFor(listingCount));
        std::vector<uint64_t> checks(2 * blocks);
        const size_t checkBytes = checks.size() * sizeof(uint64_t);
        if (file.readAt(sizeof(Header), {reinterpret_cast<uint8_t*>(checks.data()), checkBytes}) ==
            checkBytes) {
          std::vector<uint64_t> nameChecks(checks.begin() + static_cast<ptrdiff_t>(blocks),
                                           checks.end());
          checks.resize(blocks);
          index =
              ListingIndex(std::move(file), listingCount, std::move(checks), std::move(nameChecks));
        } else {
          found = SidecarStatus::kDamaged;
        }
      }
    }
  } catch (const RuntimeError&) {
    found = SidecarStatus::kDamaged;
    index.reset();
  }
  if (status != nullptr) *status = found;
  return index;
}

bool ListingIndex::readChecked(uint64_t offset, std::span<uint8_t> out, uint64_t seed,
                               uint64_t check) const {
  try {
    if (file_.readAt(offset, out) != out.size()) return false;
  } catch (const RuntimeError&) {
    return false;
  }
  return checkOf(out, seed) == check;
}

bool ListingIndex::readBlock(int32_t block, std::span<IndexEntry> out) const {
  if (block < 0 || block >= blockCount()) return false;
  const uint64_t first = static_cast<uint64_t>(block) * kIndexBlockEntries;
  return readChecked(entriesOffset(count_) + first * sizeof(IndexEntry),
                     {reinterpret_cast<uint8_t*>(out.data()), out.size() * sizeof(IndexEntry)},
                     static_cast<uint64_t>(block), entryChecks_[static_cast<size_t>(block)]);
}

bool ListingIndex::readNames(int32_t block, std::span<uint8_t> out) const {
  if (block < 0 || block >= blockCount()) return false;
  const uint64_t first = static_cast<uint64_t>(block) * kIndexBlockEntries;
  return readChecked(namesOffset(count_) + first * kIndexNameBytes, out,
                     static_cast<uint64_t>(block) + kNamesSeed,
                     nameChecks_[static_cast<size_t>(block)]);
}

}  // namespace wayfarlex
