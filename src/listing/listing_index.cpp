#include "listing/listing_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "listing/geography_table.h"
#include "listing/listing_scanner.h"
#include "listing/scratch_sidecar_store.h"
#include "listing/sidecar_layout.h"
#include "listing/sidecar_section.h"
#include "listing/sidecar_section_builders.h"
#include "listing/sidecar_writer.h"
#include "listing/subject_vocabulary.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {

namespace sidecar {

// Listings spread through the file, read as the search reads them: a rewrite that keeps the size
// and the second of the change is unlikely to leave all of them alone.
uint64_t sampleOf(const RandomFile& data, int32_t listings) {
  std::array<uint8_t, kBlockSize> record{};
  uint64_t h = 2;
  const auto sampled = [listings](int32_t k) {
    return 1 + int64_t{listings - 1} * k / (kSampledListings - 1);
  };
  // Asked of the storage all at once: read one after another from a cold file, the sixteen
  // waits came one after another too, most of a cold search of a large file.
  for (int32_t k = 0; k < kSampledListings && listings > 0; ++k) {
    data.adviseWillNeed(static_cast<uint64_t>(sampled(k) - 1) * kBlockSize, kBlockSize);
  }
  for (int32_t k = 0; k < kSampledListings && listings > 0; ++k) {
    const int64_t n = sampled(k);
    data.readRecord(n, record, kStoredBlank);
    h = sidecarCheckOf(record, h);
  }
  return h;
}

}  // namespace sidecar

namespace {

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

// What was found of a sidecar: its version and, when sound, its layout and its sections.
struct Found {
  uint32_t version = 0;
  sidecar::ColumnsLayout layout;
  std::vector<ListingIndex::Section> sections;
};

// The sections of a version 4 header when its table describes sections laid end to end from the
// end of the columns, the end of the last (the sidecar's length) into `end`; nothing otherwise.
std::optional<std::vector<ListingIndex::Section>> sectionsOf(const sidecar::Header& header,
                                                             uint64_t columnsEnd, uint64_t& end) {
  if (header.sectionCount > sidecar::kSectionSlots) return std::nullopt;
  std::vector<ListingIndex::Section> sections;
  end = columnsEnd;
  for (uint32_t i = 0; i < header.sectionCount; ++i) {
    const sidecar::SectionRow& row = header.sections[i];
    const bool seen =
        std::any_of(sections.begin(), sections.end(),
                    [&](const ListingIndex::Section& s) { return s.kind == row.kind; });
    if (row.kind == 0 || seen || row.offset != end || row.length > UINT64_MAX - end) {
      return std::nullopt;
    }
    sections.push_back({row.kind, row.offset, row.length});
    end += row.length;
  }
  return sections;
}

// What the sidecar `file` is for the data file `data` of `listings` listings.
SidecarStatus statusOf(const RandomFile& file, const RandomFile& data, int32_t listings,
                       Found& found) {
  sidecar::Header header{};
  const size_t got = file.readAt(0, sidecar::writableBytesOf(header));
  const sidecar::Preamble& preamble = header.preamble;
  if (got < offsetof(sidecar::Preamble, entrySize) ||
      std::string_view(preamble.magic.data(), sidecar::kMagicStem.size()) != sidecar::kMagicStem ||
      preamble.magic.back() != '\n') {
    // Every version's mark ends in a newline: one that does not is damaged, of no version.
    return SidecarStatus::kDamaged;
  }
  found.version = preamble.version;
  if (preamble.magic == sidecar::kSecondsMagic && preamble.version == sidecar::kSecondsVersion) {
    return SidecarStatus::kStale;
  }
  const bool columnsOnly =
      preamble.magic == sidecar::kColumnsMagic && preamble.version == sidecar::kColumnsVersion;
  if (!columnsOnly &&
      (preamble.magic != sidecar::kMagic || preamble.version != sidecar::kVersion)) {
    return SidecarStatus::kOtherVersion;
  }
  bool checked = false;
  if (columnsOnly) {
    sidecar::ColumnsHeader columns{};
    std::memcpy(&columns, &header, sizeof columns);
    checked = got >= sizeof columns && columns.headerCheck == sidecar::headerCheckOf(columns);
  } else {
    checked = got == sizeof header && header.headerCheck == sidecar::headerCheckOf(header);
  }
  if (!checked || preamble.entrySize != sizeof(IndexEntry) ||
      preamble.nameSize != kIndexNameBytes || preamble.blockEntries != kIndexBlockEntries ||
      preamble.listingCount < 0) {
    return SidecarStatus::kDamaged;
  }
  found.layout = sidecar::layoutOf(preamble.version, preamble.listingCount);
  uint64_t end = found.layout.end;
  if (!columnsOnly) {
    // A table that says nonsense (in a header that passes its check: a faulty writer) leaves the
    // columns readable and no section read.
    if (std::optional<std::vector<ListingIndex::Section>> sections =
            sectionsOf(header, found.layout.end, end)) {
      found.sections = std::move(*sections);
    } else {
      end = std::max(found.layout.end, file.lengthBytes());
    }
  }
  if (file.lengthBytes() != end) return SidecarStatus::kDamaged;
  if (preamble.dataBytes != data.lengthBytes() ||
      !sameTimeOfChange(preamble.dataModifiedNs, data.modifiedNs()) ||
      preamble.listingCount != listings || preamble.scrambleOffset != kScrambleOffset ||
      preamble.sample != sidecar::sampleOf(data, listings)) {
    return SidecarStatus::kStale;
  }
  return SidecarStatus::kMatches;
}

}  // namespace

// Codes start at 1 in the order of kSubjectNames, and 0 means no known subject. The header records
// nothing of that order, so if it changes, kVersion must change too, or old sidecars would still
// match with wrong codes.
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
  // Both coordinates stand or fall together: if the longitude fails, the latitude already stored
  // is put back to 0. A reader must look at kCoordinatesFail, since 0 alone does not tell a
  // failure from a real value.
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
  // The added letter follows the case of the last one: roamr.rl gives roamr.rlx and ROAMR.RL gives
  // ROAMR.RLX. A name that ends in anything but a small letter gets the capital.
  const bool small = !name.empty() && name.back() >= 'a' && name.back() <= 'z';
  std::filesystem::path sidecar = dataFile;
  sidecar.replace_filename(name + (small ? "x" : "X"));
  return sidecar;
}

std::string_view sidecarSectionName(SidecarSectionKind kind) {
  switch (kind) {
    case SidecarSectionKind::kMapCells:
      return "map cells";
    case SidecarSectionKind::kNameTrigrams:
      return "name trigrams";
  }
  return "section";
}

std::optional<std::vector<uint8_t>> listingIndexBytes(const RandomFile& data) {
  return listingIndexBytesWith(data, sidecarSectionBuilders);
}

std::optional<std::vector<uint8_t>> listingIndexBytesWith(const RandomFile& data,
                                                          const SidecarBuildersFor& builders) {
  try {
    if (!data.exists()) return std::nullopt;
    MemorySidecarStore target;
    MemorySidecarStore scratch;
    const std::filesystem::path folder =
        data.path().has_parent_path() ? data.path().parent_path() : ".";
    SidecarWriter writer(target, scratch, builders(folder), SidecarListings::kFinalAsAdded);
    ListingScanner scanner(data);
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) writer.add(scanner.listing(n));
    writer.finish(data);
    return std::move(target.bytes());
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> listingIndexBytes(const std::filesystem::path& data) {
  try {
    // A bare file name has no parent path, so the current folder stands in for it.
    const std::filesystem::path folder = data.has_parent_path() ? data.parent_path() : ".";
    return listingIndexBytes(RandomFile::open(folder, data.filename().string(), kBlockSize));
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The sidecar's name in its folder as the program finds it: the exact name first, then one that
// differs only in case.
std::optional<std::filesystem::path> foundSidecar(const std::filesystem::path& dataFile) {
  const std::filesystem::path exact = sidecarPathFor(dataFile);
  struct stat info {};
  if (::lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  std::error_code error;
  const std::filesystem::path folder = exact.has_parent_path() ? exact.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (sameIgnoringCase(entry.path().filename().string(), exact.filename().string())) {
      return exact.has_parent_path() ? entry.path() : entry.path().filename();
    }
  }
  return std::nullopt;
}

std::string_view kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

SidecarTrouble sidecarTrouble(const std::filesystem::path& dataFile) {
  const std::optional<std::filesystem::path> found = foundSidecar(dataFile);
  if (!found) return {};
  // index replaces a regular file only: a link, even to a sound file, must be removed first.
  struct stat link {};
  const bool replaceable = ::lstat(found->c_str(), &link) != 0 || !S_ISLNK(link.st_mode);
  const auto unreadable = [&](int error) {
    return SidecarTrouble{
        SidecarStatus::kUnreadable,
        "cannot read " + found->string() + ": " + std::generic_category().message(error),
        replaceable};
  };
  struct stat info {};
  if (::stat(found->c_str(), &info) != 0) {
    // A dangling link is as good as no sidecar.
    return errno == ENOENT ? SidecarTrouble{} : unreadable(errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return {SidecarStatus::kNotAFile,
            found->string() + " is " + std::string(kindOf(info.st_mode)) + ", not a sidecar",
            false};
  }
  // Without O_NONBLOCK, opening a FIFO put there since the look waits for a writer.
  const int fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable(errno);
  ::close(fd);
  return {};
}

namespace {

// The sidecar beside `data` as found, or nothing; the status of it into `status`, what was found
// of it into `found`.
std::optional<RandomFile> openSidecar(const RandomFile& data, int32_t listingCount,
                                      SidecarStatus& status, Found& found) {
  status = SidecarStatus::kAbsent;
  try {
    if (!data.exists() || listingCount < 0) return std::nullopt;
    const std::filesystem::path path = sidecarPathFor(data.path());
    RandomFile file =
        RandomFile::open(path.parent_path(), path.filename().string(), sizeof(IndexEntry));
    if (!file.exists()) return std::nullopt;
    status = statusOf(file, data, listingCount, found);
    return file;
  } catch (const RuntimeError&) {
    // Told apart by what the system says of it: advice to renew it must be advice that works.
    const SidecarStatus trouble = sidecarTrouble(data.path()).status;
    status = trouble == SidecarStatus::kAbsent ? SidecarStatus::kDamaged : trouble;
    return std::nullopt;
  }
}

}  // namespace

SidecarStatus sidecarStatus(const std::filesystem::path& dataFile, uint32_t* version) {
  SidecarStatus status = SidecarStatus::kAbsent;
  Found found;
  try {
    const std::filesystem::path folder = dataFile.has_parent_path() ? dataFile.parent_path() : ".";
    const RandomFile data = RandomFile::open(folder, dataFile.filename().string(), kBlockSize);
    openSidecar(data, listingCountForLength(data.lengthBytes()), status, found);
  } catch (const RuntimeError&) {
    // A data file that cannot be opened has no sidecar that could match it.
  }
  if (version != nullptr) *version = found.version;
  return status;
}

namespace {

// The header field at byte `offset` of the header.
std::string_view headerFieldAt(size_t offset) {
  using sidecar::Header;
  using sidecar::Preamble;
  constexpr size_t kTable = offsetof(Header, sectionCount);
  if (offset < offsetof(Preamble, version)) return "format mark";
  if (offset < offsetof(Preamble, entrySize)) return "format version";
  if (offset < offsetof(Preamble, dataBytes)) return "layout";
  if (offset < offsetof(Preamble, dataModifiedNs)) return "size of the file";
  if (offset < offsetof(Preamble, listingCount)) return "time of change of the file";
  if (offset < offsetof(Preamble, scrambleOffset)) return "listing count";
  if (offset < offsetof(Preamble, sample)) return "scramble offset";
  if (offset < kTable) return "sample of listings";
  if (offset < offsetof(Header, headerCheck)) return "table of sections";
  return "check of the header";
}

// The first byte at which the sidecar from `at` and `expected` from `from` up to `to` differ,
// read a megabyte at a time, counted from `from`; nothing when they agree. The two start at
// different offsets when the sidecar is laid out as version 3.
std::optional<uint64_t> firstDifferentByte(const RandomFile& sidecar, uint64_t at,
                                           SidecarStore& expected, uint64_t from, uint64_t to) {
  constexpr uint64_t kChunk = uint64_t{1} << 20;
  std::vector<uint8_t> got(static_cast<size_t>(std::min(to - from, kChunk)));
  std::vector<uint8_t> wanted(got.size());
  for (uint64_t done = 0; done < to - from;) {
    const auto length = static_cast<size_t>(std::min(kChunk, to - from - done));
    const size_t read = sidecar.readAt(at + done, std::span(got).first(length));
    expected.readAt(from + done, std::span(wanted).first(length));
    const auto mismatch =
        std::mismatch(got.begin(), got.begin() + static_cast<ptrdiff_t>(read), wanted.begin());
    if (mismatch.first != got.begin() + static_cast<ptrdiff_t>(read) || read < length) {
      return done + static_cast<uint64_t>(mismatch.first - got.begin());
    }
    done += length;
  }
  return std::nullopt;
}

SidecarDifference differenceAt(SidecarDifference::Part part, int32_t listing = 0, int32_t block = 0,
                               std::string_view field = {}) {
  return SidecarDifference{part, listing, block, field};
}

// A version 3 sidecar (the columns alone, laid out after their checks) compared with the
// version 4 one `expected` column by column: what it holds must agree, and it has no sections to
// differ in. `header` is the one expected, `layout` where its columns lie.
std::optional<SidecarDifference> firstColumnsDifference(const RandomFile& sidecar,
                                                        SidecarStore& expected,
                                                        const sidecar::Header& header,
                                                        const sidecar::ColumnsLayout& layout) {
  using Part = SidecarDifference::Part;
  const int32_t listings = header.preamble.listingCount;
  const sidecar::ColumnsLayout old = sidecar::layoutOf(sidecar::kColumnsVersion, listings);
  const auto blocks = static_cast<uint64_t>(sidecar::blockCountFor(listings));
  // The format mark and version are version 3's by the look that brought us here.
  constexpr size_t kFields = offsetof(sidecar::Preamble, entrySize);
  if (const auto at =
          firstDifferentByte(sidecar, kFields, expected, kFields, sizeof(sidecar::Preamble))) {
    return differenceAt(Part::kHeader, 0, 0, headerFieldAt(kFields + *at));
  }
  sidecar::ColumnsHeader found{};
  if (sidecar.readAt(0, sidecar::writableBytesOf(found)) != sizeof found ||
      found.headerCheck != sidecar::headerCheckOf(found)) {
    return differenceAt(Part::kHeader, 0, 0, "check of the header");
  }
  if (const auto at =
          firstDifferentByte(sidecar, old.entries, expected, layout.entries, layout.names)) {
    return differenceAt(Part::kEntry, static_cast<int32_t>(*at / sizeof(IndexEntry)) + 1);
  }
  if (const auto at =
          firstDifferentByte(sidecar, old.names, expected, layout.names, layout.entryChecks)) {
    return differenceAt(Part::kName, static_cast<int32_t>(*at / kIndexNameBytes) + 1);
  }
  if (const auto at =
          firstDifferentByte(sidecar, old.entryChecks, expected, layout.entryChecks, layout.end)) {
    return differenceAt(
        Part::kBlockCheck, 0,
        static_cast<int32_t>((*at / sizeof(uint64_t)) % std::max<uint64_t>(blocks, 1)));
  }
  if (sidecar.lengthBytes() != old.end) return differenceAt(Part::kLength);
  return std::nullopt;
}

}  // namespace

std::optional<SidecarDifference> firstSidecarDifference(const RandomFile& data) {
  return firstSidecarDifferenceWith(data, sidecarSectionBuilders);
}

std::optional<SidecarDifference> firstSidecarDifferenceWith(const RandomFile& data,
                                                            const SidecarBuildersFor& builders) {
  using Part = SidecarDifference::Part;
  if (!data.exists()) throw RuntimeError(err::kFileNotFound);
  const std::filesystem::path path = sidecarPathFor(data.path());
  const RandomFile sidecar =
      RandomFile::open(path.parent_path(), path.filename().string(), sizeof(IndexEntry));
  if (!sidecar.exists()) return differenceAt(Part::kAbsent);
  // The sidecar the data file would get now, written as index writes it but into files with no
  // name in the temporary folder (the data file's may not be writable), then read side by side
  // with the one there.
  const std::filesystem::path scratchFolder = std::filesystem::temp_directory_path();
  ScratchSidecarStore expected(scratchFolder);
  uint64_t expectedLength = 0;
  {
    ScratchSidecarStore names(scratchFolder);
    SidecarWriter writer(expected, names, builders(scratchFolder), SidecarListings::kFinalAsAdded);
    ListingScanner scanner(data);
    for (int32_t n = 1; n <= scanner.listingCount(); ++n) writer.add(scanner.listing(n));
    expectedLength = writer.finish(data);
  }
  sidecar::Header header{};
  expected.readAt(0, sidecar::writableBytesOf(header));
  // A copy that kept only the second still matches: the sidecar's own nanoseconds are expected.
  sidecar::Preamble made{};
  const bool madeRead = sidecar.readAt(0, sidecar::writableBytesOf(made)) == sizeof made;
  if (madeRead && (made.magic == sidecar::kMagic || made.magic == sidecar::kColumnsMagic) &&
      sameTimeOfChange(made.dataModifiedNs, data.modifiedNs())) {
    header.preamble.dataModifiedNs = made.dataModifiedNs;
    header.headerCheck = sidecar::headerCheckOf(header);
    expected.writeAt(0, sidecar::bytesOf(header));
  }
  const int32_t listings = header.preamble.listingCount;
  const sidecar::ColumnsLayout layout = sidecar::layoutOf(sidecar::kVersion, listings);
  const auto blocks = static_cast<uint64_t>(sidecar::blockCountFor(listings));
  const bool columnsOnly =
      made.magic == sidecar::kColumnsMagic && made.version == sidecar::kColumnsVersion;
  if (columnsOnly) return firstColumnsDifference(sidecar, expected, header, layout);
  const auto part = [&](uint64_t from, uint64_t to) {
    return firstDifferentByte(sidecar, from, expected, from, to);
  };
  // The header up to its table of sections, then the entries and the names listing by listing,
  // then what follows from them: the block checks, the table (an index's length changes with the
  // names and places it holds) and the header's check, the sections in order, and last the
  // length.
  constexpr size_t kTable = offsetof(sidecar::Header, sectionCount);
  if (const auto at = part(0, kTable)) return differenceAt(Part::kHeader, 0, 0, headerFieldAt(*at));
  if (const auto at = part(layout.entries, layout.names)) {
    return differenceAt(Part::kEntry, static_cast<int32_t>(*at / sizeof(IndexEntry)) + 1);
  }
  if (const auto at = part(layout.names, layout.entryChecks)) {
    return differenceAt(Part::kName, static_cast<int32_t>(*at / kIndexNameBytes) + 1);
  }
  if (const auto at = part(layout.entryChecks, layout.end)) {
    return differenceAt(
        Part::kBlockCheck, 0,
        static_cast<int32_t>((*at / sizeof(uint64_t)) % std::max<uint64_t>(blocks, 1)));
  }
  if (const auto at = part(kTable, sizeof header)) {
    return differenceAt(Part::kHeader, 0, 0, headerFieldAt(kTable + *at));
  }
  for (uint32_t i = 0; i < header.sectionCount; ++i) {
    const sidecar::SectionRow& row = header.sections[i];
    if (part(row.offset, row.offset + row.length)) {
      return differenceAt(Part::kSection, 0, 0,
                          sidecarSectionName(static_cast<SidecarSectionKind>(row.kind)));
    }
  }
  if (sidecar.lengthBytes() != expectedLength) return differenceAt(Part::kLength);
  return std::nullopt;
}

ListingIndex::ListingIndex(RandomFile file, uint32_t version, int32_t count,
                           std::vector<uint64_t> entryChecks, std::vector<uint64_t> nameChecks,
                           std::vector<Section> sections)
    : file_(std::move(file)),
      version_(version),
      count_(count),
      entriesOffset_(sidecar::layoutOf(version, count).entries),
      namesOffset_(sidecar::layoutOf(version, count).names),
      sections_(std::move(sections)),
      entryChecks_(std::move(entryChecks)),
      nameChecks_(std::move(nameChecks)) {}

std::optional<ListingIndex> ListingIndex::open(const RandomFile& data, int32_t listingCount,
                                               SidecarStatus* status) {
  SidecarStatus found = SidecarStatus::kAbsent;
  Found what;
  std::optional<ListingIndex> index;
  std::optional<RandomFile> file = openSidecar(data, listingCount, found, what);
  if (file && found == SidecarStatus::kMatches) {
    try {
      const auto blocks = static_cast<size_t>(sidecar::blockCountFor(listingCount));
      std::vector<uint64_t> entryChecks(blocks);
      std::vector<uint64_t> nameChecks(blocks);
      const size_t checkBytes = blocks * sizeof(uint64_t);
      if (file->readAt(what.layout.entryChecks, {reinterpret_cast<uint8_t*>(entryChecks.data()),
                                                 checkBytes}) == checkBytes &&
          file->readAt(what.layout.nameChecks,
                       {reinterpret_cast<uint8_t*>(nameChecks.data()), checkBytes}) == checkBytes) {
        index = ListingIndex(std::move(*file), what.version, listingCount, std::move(entryChecks),
                             std::move(nameChecks), std::move(what.sections));
      } else {
        found = SidecarStatus::kDamaged;
      }
    } catch (const RuntimeError&) {
      found = SidecarStatus::kDamaged;
      index.reset();
    }
  }
  if (status != nullptr) *status = found;
  return index;
}

std::optional<SidecarSectionSpan> ListingIndex::section(SidecarSectionKind kind) const {
  for (const Section& s : sections_) {
    if (s.kind == static_cast<uint32_t>(kind)) return SidecarSectionSpan{s.offset, s.length};
  }
  return std::nullopt;
}

bool ListingIndex::readChecked(uint64_t offset, std::span<uint8_t> out, uint64_t seed,
                               uint64_t check) const {
  try {
    if (file_.readAt(offset, out) != out.size()) return false;
  } catch (const RuntimeError&) {
    return false;
  }
  return sidecarCheckOf(out, seed) == check;
}

bool ListingIndex::readBlock(int32_t block, std::span<IndexEntry> out) const {
  if (block < 0 || block >= blockCount()) return false;
  const uint64_t first = static_cast<uint64_t>(block) * kIndexBlockEntries;
  return readChecked(entriesOffset_ + first * sizeof(IndexEntry),
                     {reinterpret_cast<uint8_t*>(out.data()), out.size() * sizeof(IndexEntry)},
                     static_cast<uint64_t>(block), entryChecks_[static_cast<size_t>(block)]);
}

bool ListingIndex::readNames(int32_t block, std::span<uint8_t> out) const {
  if (block < 0 || block >= blockCount()) return false;
  const uint64_t first = static_cast<uint64_t>(block) * kIndexBlockEntries;
  return readChecked(namesOffset_ + first * kIndexNameBytes, out,
                     static_cast<uint64_t>(block) + sidecar::kNamesSeed,
                     nameChecks_[static_cast<size_t>(block)]);
}

}  // namespace wayfarlex
