#include "listing/name_trigrams.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <queue>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr std::array<char, 8> kMagic = {'W', 'F', 'X', 'N', 'T', 'G', '1', '\n'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kPageBytes = 4096;
constexpr uint32_t kSegmentListings = 128;
// The directory: a row for each run of kRunEntries trigrams (its first trigram, where its
// entries start among the entries' bytes, where its first list starts), then the entries, each
// the trigram's rise from the one before, its list's length and bytes, in varints.
constexpr size_t kRowBytes = 16;
constexpr uint64_t kRunEntries = 64;
// Three varints of at most five bytes (the rise, the length), ten (the bytes).
constexpr size_t kLongestEntry = 20;
// Added to a page's or a group's number to seed its check, so that neither passes for the other.
constexpr uint64_t kPageSeed = uint64_t{1} << 40;
constexpr uint64_t kGroupSeed = uint64_t{2} << 40;
constexpr uint64_t kTrailerSeed = 3;
constexpr size_t kReaderBuffer = size_t{1} << 14;

struct Trailer {
  std::array<char, 8> magic;
  uint32_t version;
  uint32_t pageBytes;
  int32_t listingCount;
  int32_t scrambleOffset;
  uint32_t groupListings;
  uint32_t segmentListings;
  uint64_t postingBytes;
  uint64_t trigramCount;
  uint64_t entryBytes;
  uint64_t check;
};
static_assert(sizeof(Trailer) == 64);

// A fast check of a run of bytes, four lanes of a multiply mixed at the end: it tells a damaged
// page or group of names from a sound one, not a forged one. Each step of a lane is a bijection
// of its state, so one changed word always changes its lane.
uint64_t checkOf(std::span<const uint8_t> bytes, uint64_t seed) {
  constexpr uint64_t kMul = 0x9FB21C651E98DF25ULL;
  std::array<uint64_t, 4> lane{};
  for (size_t k = 0; k < lane.size(); ++k) lane[k] = (seed + k) * 0xD6E8FEB86659FD93ULL + 1;
  size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (size_t k = 0; k < lane.size(); ++k) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lane[k] = (lane[k] ^ word) * kMul;
    }
  }
  uint64_t h = (bytes.size() ^ seed) * kMul;
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kMul;
  for (const uint64_t l : lane) {
    h = (h ^ l ^ (l >> 31)) * kMul;
    h ^= h >> 29;
  }
  return h;
}

template <class T>
std::span<const uint8_t> bytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}

uint64_t trailerCheckOf(const Trailer& trailer) {
  return checkOf(bytesOf(trailer).first(offsetof(Trailer, check)), kTrailerSeed);
}

void putVarint(std::vector<uint8_t>& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

template <class T>
void putValue(std::vector<uint8_t>& out, T value) {
  const auto bytes = bytesOf(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Bits appended to a byte stream, lowest first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // The low `width` bits of `value` (width at most 32).
  void put(uint64_t value, unsigned width) {
    pending_ |= (value & ((uint64_t{1} << width) - 1)) << bits_;
    for (bits_ += width; bits_ >= 8; bits_ -= 8, pending_ >>= 8) {
      out_.push_back(static_cast<uint8_t>(pending_));
    }
  }
  void flush() {
    if (bits_ > 0) out_.push_back(static_cast<uint8_t>(pending_));
    pending_ = 0;
    bits_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t pending_ = 0;
  unsigned bits_ = 0;
};

// The flag on a segment's count byte of the second form.
constexpr uint8_t kSplitForm = 0x80;

// Listings ascending as segments of at most 128, each the count less one, the first, then for
// more than one, in whichever of two forms is shorter: a width and each gap less one in that
// many bits (for gaps alike), or (count flagged kSplitForm) the rises past one a listing split
// into a low part of a given width, packed, and the high parts' steps in unary (for gaps that
// differ, as a list that runs through a stretch of numbered names and then jumps).
void encodeList(std::span<const int32_t> list, std::vector<uint8_t>& out) {
  for (size_t at = 0; at < list.size(); at += kSegmentListings) {
    const size_t count = std::min<size_t>(kSegmentListings, list.size() - at);
    const size_t gaps = count - 1;
    uint32_t widest = 0;
    for (size_t j = at + 1; j < at + count; ++j) {
      widest |= static_cast<uint32_t>(list[j] - list[j - 1] - 1);
    }
    const auto width = static_cast<unsigned>(widest == 0 ? 0 : std::bit_width(widest));
    // The rise of listing j past the first, less j: never falling.
    const auto rise = [&](size_t j) { return static_cast<uint64_t>(list[at + j] - list[at]) - j; };
    const uint64_t top = gaps > 0 ? rise(gaps) : 0;
    const auto low = static_cast<unsigned>(top > gaps ? std::bit_width(top / gaps) - 1 : 0);
    const uint64_t splitBits = gaps * low + (top >> low) + gaps;
    const bool split = gaps > 0 && splitBits < gaps * width;
    out.push_back(static_cast<uint8_t>(gaps | (split ? kSplitForm : 0)));
    putVarint(out, static_cast<uint64_t>(list[at]));
    if (gaps == 0) continue;
    out.push_back(static_cast<uint8_t>(split ? low : width));
    BitWriter bits(out);
    if (!split) {
      for (size_t j = at + 1; j < at + count; ++j) {
        bits.put(static_cast<uint32_t>(list[j] - list[j - 1] - 1), width);
      }
      bits.flush();
      continue;
    }
    for (size_t j = 1; j <= gaps; ++j) bits.put(rise(j), low);
    bits.flush();
    uint64_t high = 0;
    for (size_t j = 1; j <= gaps; ++j) {
      uint64_t zeros = (rise(j) >> low) - high;
      high += zeros;
      for (; zeros >= 32; zeros -= 32) bits.put(0, 32);
      bits.put(uint64_t{1} << zeros, static_cast<unsigned>(zeros) + 1);
    }
    bits.flush();
  }
}

// The listings of a list of `length` from its bytes, or false when they are not a list of
// that length in ascending listings 1 .. listingCount that fills its bytes exactly.
bool decodeList(std::span<const uint8_t> bytes, uint32_t length, int32_t listingCount,
                std::vector<int32_t>& out) {
  out.clear();
  out.reserve(length);
  size_t at = 0;
  int64_t last = 0;
  while (out.size() < length) {
    if (at >= bytes.size()) return false;
    const bool split = (bytes[at] & kSplitForm) != 0;
    const size_t count = size_t{bytes[at++] & 0x7FU} + 1;
    if (count > length - out.size()) return false;
    uint64_t first = 0;
    for (int shift = 0;; shift += 7) {
      if (at >= bytes.size() || shift > 28) return false;
      const uint8_t byte = bytes[at++];
      first |= uint64_t{byte & 0x7FU} << shift;
      if ((byte & 0x80U) == 0) break;
    }
    const auto start = static_cast<int64_t>(first);
    if (start <= last || start > listingCount) return false;
    out.push_back(static_cast<int32_t>(start));
    last = start;
    if (count == 1) {
      if (split) return false;
      continue;
    }
    if (at >= bytes.size()) return false;
    const unsigned width = bytes[at++];
    if (width > 31) return false;
    const size_t packed = ((count - 1) * width + 7) / 8;
    if (packed > bytes.size() - at) return false;
    const uint64_t mask = (uint64_t{1} << width) - 1;
    uint64_t pending = 0;
    unsigned bits = 0;
    size_t next = at;
    const auto take = [&]() {
      while (bits < width) {
        pending |= uint64_t{bytes[next++]} << bits;
        bits += 8;
      }
      const uint64_t value = pending & mask;
      pending >>= width;
      bits -= width;
      return value;
    };
    if (!split) {
      int64_t value = start;
      for (size_t j = 1; j < count; ++j) {
        value += static_cast<int64_t>(take()) + 1;
        if (value > listingCount) return false;
        out.push_back(static_cast<int32_t>(value));
      }
      at += packed;
      last = value;
      continue;
    }
    // The high parts' steps, a zero bit each, then a one for each listing.
    const size_t highs = at + packed;
    uint64_t bit = 0;
    uint64_t high = 0;
    const uint64_t highest = static_cast<uint64_t>(listingCount) >> width;
    int64_t value = start;
    for (size_t j = 1; j < count; ++j) {
      for (;;) {
        const uint64_t byte = highs + bit / 8;
        if (byte >= bytes.size()) return false;
        const unsigned rest = bytes[byte] >> (bit % 8);
        if (rest == 0) {
          high += 8 - bit % 8;
          bit += 8 - bit % 8;
        } else {
          const auto zeros = static_cast<unsigned>(std::countr_zero(rest));
          high += zeros;
          bit += zeros + 1;
          break;
        }
        if (high > highest) return false;
      }
      if (high > highest) return false;
      const int64_t previous = value;
      value = start + static_cast<int64_t>(j) + static_cast<int64_t>(high << width | take());
      if (value <= previous || value > listingCount) return false;
      out.push_back(static_cast<int32_t>(value));
    }
    at = highs + static_cast<size_t>((bit + 7) / 8);
    last = value;
  }
  return at == bytes.size();
}

// The section's checked part, appended a page at a time with each page's check kept.
class PagedWriter {
 public:
  explicit PagedWriter(SidecarSectionOutput& out) : out_(out) { page_.reserve(kPageBytes); }

  void write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const size_t take = std::min<size_t>(kPageBytes - page_.size(), bytes.size());
      page_.insert(page_.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
      bytes = bytes.subspan(take);
      if (page_.size() == kPageBytes) closePage();
    }
  }
  // The last page, short, and the checks of every page.
  const std::vector<uint64_t>& finish() {
    if (!page_.empty()) closePage();
    return checks_;
  }

 private:
  void closePage() {
    checks_.push_back(checkOf(page_, kPageSeed + checks_.size()));
    out_.append(page_);
    page_.clear();
  }

  SidecarSectionOutput& out_;
  std::vector<uint8_t> page_;
  std::vector<uint64_t> checks_;
};

// A chunk's record of one trigram in the spill file: then `bytes` bytes of its list.
struct ChunkRecord {
  NameTrigram trigram;
  uint32_t length;
  uint32_t bytes;
};

// Sorts (trigram, listing) pairs by trigram, keeping the listings' order: two passes of twelve
// bits over the 24-bit trigram in the high half.
void sortByTrigram(std::vector<uint64_t>& pairs, std::vector<uint64_t>& scratch) {
  constexpr size_t kBuckets = size_t{1} << 12;
  scratch.resize(pairs.size());
  for (const int shift : {32, 44}) {
    std::vector<size_t> starts(kBuckets + 1, 0);
    for (const uint64_t pair : pairs) ++starts[((pair >> shift) & (kBuckets - 1)) + 1];
    for (size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
    for (const uint64_t pair : pairs) scratch[starts[(pair >> shift) & (kBuckets - 1)]++] = pair;
    pairs.swap(scratch);
  }
}

}  // namespace

NameTrigramBuilder::NameTrigramBuilder(std::filesystem::path scratchFolder, int scrambleOffset,
                                       int32_t chunkListings)
    : scratchFolder_(std::move(scratchFolder)),
      capitals_(storedCapitals(scrambleOffset)),
      scrambleOffset_(scrambleOffset),
      chunkListings_(std::max(chunkListings, 1)) {
  group_.reserve(size_t{kNameGroupListings} * kIndexNameBytes);
}

NameTrigramBuilder::~NameTrigramBuilder() = default;

void NameTrigramBuilder::add(int32_t n, const IndexEntry& /*entry*/,
                             std::span<const uint8_t, kIndexNameBytes> storedName) {
  if (n != count_ + 1) throw std::logic_error("name index: listings fed out of order");
  count_ = n;
  std::array<uint8_t, kIndexNameBytes> capitals{};
  for (size_t i = 0; i < kIndexNameBytes; ++i) capitals[i] = capitals_[storedName[i]];
  // A trigram repeated where it just was (the padding's, mostly) is left out here; the others
  // repeated in a name go when the chunk is sorted.
  NameTrigram previous = UINT32_MAX;
  for (size_t i = 0; i + 2 < kIndexNameBytes; ++i) {
    const NameTrigram t = trigramOf(capitals[i], capitals[i + 1], capitals[i + 2]);
    if (t == previous) continue;
    previous = t;
    pairs_.push_back(uint64_t{t} << 32 | static_cast<uint32_t>(n));
  }
  group_.insert(group_.end(), storedName.begin(), storedName.end());
  if (group_.size() == size_t{kNameGroupListings} * kIndexNameBytes) closeGroup();
  if (++chunkFill_ == chunkListings_) spillChunk();
}

void NameTrigramBuilder::closeGroup() {
  groupChecks_.push_back(
      NameTrigramIndex::groupCheckOf(static_cast<int32_t>(groupChecks_.size()), group_));
  group_.clear();
}

void NameTrigramBuilder::spillChunk() {
  if (!spill_) spill_ = std::make_unique<SpillFile>(scratchFolder_);
  sortByTrigram(pairs_, sorted_);
  const uint64_t begin = spill_->size();
  std::vector<int32_t> list;
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at < pairs_.size();) {
    const auto trigram = static_cast<NameTrigram>(pairs_[at] >> 32);
    list.clear();
    for (; at < pairs_.size() && (pairs_[at] >> 32) == trigram; ++at) {
      const auto listing = static_cast<int32_t>(static_cast<uint32_t>(pairs_[at]));
      if (list.empty() || list.back() != listing) list.push_back(listing);
    }
    bytes.clear();
    putValue(bytes, ChunkRecord{trigram, static_cast<uint32_t>(list.size()), 0});
    encodeList(list, bytes);
    const auto listBytes = static_cast<uint32_t>(bytes.size() - sizeof(ChunkRecord));
    std::memcpy(bytes.data() + offsetof(ChunkRecord, bytes), &listBytes, sizeof listBytes);
    spill_->append(bytes);
  }
  chunks_.push_back({begin, spill_->size()});
  pairs_.clear();
  chunkFill_ = 0;
}

void NameTrigramBuilder::finish(SidecarSectionOutput& out) {
  if (!pairs_.empty()) spillChunk();
  if (!group_.empty()) closeGroup();
  std::vector<SpillReader> readers;
  std::vector<ChunkRecord> records(chunks_.size());
  // The chunks by their next trigram, the earliest chunk first among equals.
  using Next = std::pair<NameTrigram, size_t>;
  std::priority_queue<Next, std::vector<Next>, std::greater<>> next;
  if (spill_) spill_->flush();
  readers.reserve(chunks_.size());
  const auto advance = [&](size_t c) {
    if (readers[c].read({reinterpret_cast<uint8_t*>(&records[c]), sizeof(ChunkRecord)})) {
      next.emplace(records[c].trigram, c);
    }
  };
  for (size_t c = 0; c < chunks_.size(); ++c) {
    readers.emplace_back(*spill_, chunks_[c].begin, chunks_[c].end, kReaderBuffer);
    advance(c);
  }
  PagedWriter body(out);
  SpillFile entries(scratchFolder_);
  std::vector<uint8_t> rows;
  uint64_t postingBytes = 0;
  uint64_t trigramCount = 0;
  NameTrigram previous = 0;
  std::vector<uint8_t> copy(kReaderBuffer);
  std::vector<uint8_t> entry;
  while (!next.empty()) {
    const NameTrigram trigram = next.top().first;
    if (trigramCount % kRunEntries == 0) {
      putValue(rows, trigram);
      putValue(rows, static_cast<uint32_t>(entries.size()));
      putValue(rows, postingBytes);
      previous = trigram;
    }
    const uint64_t offset = postingBytes;
    uint64_t length = 0;
    while (!next.empty() && next.top().first == trigram) {
      const size_t c = next.top().second;
      next.pop();
      length += records[c].length;
      for (uint32_t left = records[c].bytes; left > 0;) {
        const uint32_t take = std::min<uint32_t>(left, static_cast<uint32_t>(copy.size()));
        const std::span<uint8_t> piece(copy.data(), take);
        if (!readers[c].read(piece)) throw RuntimeError(err::kInputPastEndOfFile);
        body.write(piece);
        left -= take;
      }
      postingBytes += records[c].bytes;
      advance(c);
    }
    entry.clear();
    putVarint(entry, trigram - previous);
    putVarint(entry, length);
    putVarint(entry, postingBytes - offset);
    entries.append(entry);
    previous = trigram;
    ++trigramCount;
  }
  body.write(rows);
  entries.flush();
  SpillReader entryBytes(entries, 0, entries.size(), kReaderBuffer);
  for (uint64_t left = entries.size(); left > 0;) {
    const auto take = static_cast<size_t>(std::min<uint64_t>(left, copy.size()));
    const std::span<uint8_t> piece(copy.data(), take);
    if (!entryBytes.read(piece)) throw RuntimeError(err::kInputPastEndOfFile);
    body.write(piece);
    left -= take;
  }
  body.write({reinterpret_cast<const uint8_t*>(groupChecks_.data()),
              groupChecks_.size() * sizeof(uint64_t)});
  const std::vector<uint64_t>& pageChecks = body.finish();
  out.append(
      {reinterpret_cast<const uint8_t*>(pageChecks.data()), pageChecks.size() * sizeof(uint64_t)});
  Trailer trailer{kMagic,
                  kVersion,
                  kPageBytes,
                  count_,
                  scrambleOffset_,
                  kNameGroupListings,
                  kSegmentListings,
                  postingBytes,
                  trigramCount,
                  entries.size(),
                  0};
  trailer.check = trailerCheckOf(trailer);
  out.append(bytesOf(trailer));
}

NameTrigramIndex::NameTrigramIndex(const RandomFile& file, uint64_t base, int32_t listingCount,
                                   int scrambleOffset, uint64_t postingBytes, uint64_t trigramCount,
                                   uint64_t entryBytes)
    : file_(&file),
      base_(base),
      listingCount_(listingCount),
      scrambleOffset_(scrambleOffset),
      postingBytes_(postingBytes),
      trigramCount_(trigramCount),
      entriesOffset_(postingBytes + (trigramCount + kRunEntries - 1) / kRunEntries * kRowBytes),
      groupsOffset_(entriesOffset_ + entryBytes),
      bodyBytes_(groupsOffset_ + (static_cast<uint64_t>(listingCount) + kNameGroupListings - 1) /
                                     kNameGroupListings * sizeof(uint64_t)) {}

std::optional<NameTrigramIndex> NameTrigramIndex::open(const RandomFile& file,
                                                       SidecarSectionSpan span,
                                                       int32_t listingCount) {
  try {
    Trailer trailer{};
    if (listingCount < 0 || span.length < sizeof trailer ||
        span.offset > UINT64_MAX - span.length) {
      return std::nullopt;
    }
    const uint64_t trailerAt = span.offset + span.length - sizeof trailer;
    if (file.readAt(trailerAt, {reinterpret_cast<uint8_t*>(&trailer), sizeof trailer}) !=
        sizeof trailer) {
      return std::nullopt;
    }
    if (trailer.magic != kMagic || trailer.version != kVersion ||
        trailer.check != trailerCheckOf(trailer) || trailer.pageBytes != kPageBytes ||
        trailer.groupListings != kNameGroupListings ||
        trailer.segmentListings != kSegmentListings || trailer.listingCount != listingCount) {
      return std::nullopt;
    }
    // Every part's length from the trailer must add up to the span's, without overflow.
    const uint64_t room = span.length - sizeof trailer;
    const uint64_t groups =
        (static_cast<uint64_t>(listingCount) + kNameGroupListings - 1) / kNameGroupListings;
    if (trailer.postingBytes > room || trailer.trigramCount > room || trailer.entryBytes > room ||
        trailer.entryBytes < trailer.trigramCount * 3 ||
        trailer.entryBytes > trailer.trigramCount * kLongestEntry) {
      return std::nullopt;
    }
    const uint64_t rows = (trailer.trigramCount + kRunEntries - 1) / kRunEntries;
    const uint64_t body =
        trailer.postingBytes + rows * kRowBytes + trailer.entryBytes + groups * sizeof(uint64_t);
    const uint64_t pages = (body + kPageBytes - 1) / kPageBytes;
    if (body > room || pages * sizeof(uint64_t) != room - body) return std::nullopt;
    return NameTrigramIndex(file, span.offset, listingCount, trailer.scrambleOffset,
                            trailer.postingBytes, trailer.trigramCount, trailer.entryBytes);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

bool NameTrigramIndex::readBody(uint64_t offset, std::span<uint8_t> out) const {
  if (out.empty()) return true;
  if (offset > bodyBytes_ || out.size() > bodyBytes_ - offset) return false;
  const uint64_t firstPage = offset / kPageBytes;
  const uint64_t lastPage = (offset + out.size() - 1) / kPageBytes;
  const auto pages = static_cast<size_t>(lastPage - firstPage + 1);
  const uint64_t from = firstPage * kPageBytes;
  const uint64_t to = std::min(bodyBytes_, (lastPage + 1) * kPageBytes);
  std::vector<uint64_t> checks(pages);
  std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
  try {
    const std::span<uint8_t> checkBytes(reinterpret_cast<uint8_t*>(checks.data()),
                                        pages * sizeof(uint64_t));
    if (file_->readAt(base_ + bodyBytes_ + firstPage * sizeof(uint64_t), checkBytes) !=
            checkBytes.size() ||
        file_->readAt(base_ + from, bytes) != bytes.size()) {
      return false;
    }
  } catch (const RuntimeError&) {
    return false;
  }
  for (size_t p = 0; p < pages; ++p) {
    const size_t at = p * kPageBytes;
    const std::span<const uint8_t> page = std::span<const uint8_t>(bytes).subspan(
        at, std::min<size_t>(kPageBytes, bytes.size() - at));
    if (checkOf(page, kPageSeed + firstPage + p) != checks[p]) return false;
  }
  std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset - from), out.size(), out.begin());
  return true;
}

std::optional<NameTrigramIndex::Row> NameTrigramIndex::row(uint64_t i) const {
  const uint64_t offset = postingBytes_ + i * kRowBytes;
  // Two pages read at once, kept for the next probes: a row may straddle a page's end.
  const uint64_t page = offset / kPageBytes;
  if (cachedPage_ != page) {
    const uint64_t from = page * kPageBytes;
    cachedBytes_.resize(static_cast<size_t>(std::min(bodyBytes_ - from, uint64_t{2} * kPageBytes)));
    if (!readBody(from, cachedBytes_)) {
      cachedPage_ = UINT64_MAX;
      return std::nullopt;
    }
    cachedPage_ = page;
  }
  const auto at = static_cast<size_t>(offset - page * kPageBytes);
  if (at + kRowBytes > cachedBytes_.size()) return std::nullopt;
  Row found;
  std::memcpy(&found.first, cachedBytes_.data() + at, 4);
  std::memcpy(&found.entries, cachedBytes_.data() + at + 4, 4);
  std::memcpy(&found.offset, cachedBytes_.data() + at + 8, 8);
  return found;
}

namespace {

// A varint of at most `longest` bytes from bytes[at], moving `at` past it; false past the end.
bool readVarint(std::span<const uint8_t> bytes, size_t& at, int longest, uint64_t& value) {
  value = 0;
  for (int k = 0; k < longest; ++k) {
    if (at >= bytes.size()) return false;
    const uint8_t byte = bytes[at++];
    value |= uint64_t{byte & 0x7FU} << (7 * k);
    if ((byte & 0x80U) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<NameTrigramIndex::List> NameTrigramIndex::find(NameTrigram t) const {
  const uint64_t rows = (trigramCount_ + kRunEntries - 1) / kRunEntries;
  // The last run whose first trigram is t or before it.
  uint64_t low = 0;
  uint64_t high = rows;
  std::optional<Row> run;
  uint64_t runIndex = 0;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    const std::optional<Row> probe = row(middle);
    if (!probe) return std::nullopt;
    if (probe->first <= t) {
      run = probe;
      runIndex = middle;
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (!run) return List{};
  uint64_t entriesEnd = groupsOffset_ - entriesOffset_;
  if (runIndex + 1 < rows) {
    const std::optional<Row> following = row(runIndex + 1);
    if (!following) return std::nullopt;
    entriesEnd = following->entries;
  }
  const uint64_t count = std::min(kRunEntries, trigramCount_ - runIndex * kRunEntries);
  if (run->entries > entriesEnd || entriesEnd - run->entries > count * kLongestEntry ||
      entriesEnd > groupsOffset_ - entriesOffset_) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(entriesEnd - run->entries));
  if (!readBody(entriesOffset_ + run->entries, bytes)) return std::nullopt;
  uint64_t trigram = run->first;
  uint64_t offset = run->offset;
  size_t at = 0;
  for (uint64_t k = 0; k < count; ++k) {
    uint64_t rise = 0;
    uint64_t length = 0;
    uint64_t listBytes = 0;
    if (!readVarint(bytes, at, 5, rise) || !readVarint(bytes, at, 5, length) ||
        !readVarint(bytes, at, 10, listBytes) || (k > 0) != (rise > 0)) {
      return std::nullopt;
    }
    trigram += rise;
    if (trigram > 0xFFFFFF || length == 0 || length > static_cast<uint64_t>(listingCount_) ||
        offset > postingBytes_ || listBytes > postingBytes_ - offset) {
      return std::nullopt;
    }
    if (trigram == t) return List{static_cast<uint32_t>(length), offset, listBytes};
    if (trigram > t) return List{};
    offset += listBytes;
  }
  return List{};
}

std::optional<std::vector<int32_t>> NameTrigramIndex::listings(const List& list) const {
  std::vector<int32_t> out;
  if (list.length == 0) return out;
  // A list takes at least two bytes a segment and at most nine bytes a listing: past that its
  // length is not to be believed before its bytes are read.
  if (list.offset > postingBytes_ || list.bytes > postingBytes_ - list.offset ||
      list.bytes > uint64_t{list.length} * 9 + 9) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(list.bytes));
  if (!readBody(list.offset, bytes)) return std::nullopt;
  if (!decodeList(bytes, list.length, listingCount_, out)) return std::nullopt;
  return out;
}

bool NameTrigramIndex::groupHolds(int32_t group, std::span<const uint8_t> names) const {
  if (group < 0 || int64_t{group} * kNameGroupListings >= listingCount_) return false;
  const int32_t first = group * kNameGroupListings;
  const auto count = static_cast<size_t>(std::min(kNameGroupListings, listingCount_ - first));
  if (names.size() != count * kIndexNameBytes) return false;
  const auto checks = groupChecks(group, 1);
  return checks && groupCheckOf(group, names) == checks->front();
}

std::optional<std::vector<uint64_t>> NameTrigramIndex::groupChecks(int32_t first,
                                                                   int32_t count) const {
  const int64_t groups = (int64_t{listingCount_} + kNameGroupListings - 1) / kNameGroupListings;
  if (first < 0 || count < 0 || first + int64_t{count} > groups) return std::nullopt;
  std::vector<uint64_t> checks(static_cast<size_t>(count));
  const uint64_t offset = groupsOffset_ + static_cast<uint64_t>(first) * sizeof(uint64_t);
  if (!readBody(offset, {reinterpret_cast<uint8_t*>(checks.data()), checks.size() * 8})) {
    return std::nullopt;
  }
  return checks;
}

uint64_t NameTrigramIndex::groupCheckOf(int32_t group, std::span<const uint8_t> names) {
  return checkOf(names, kGroupSeed + static_cast<uint64_t>(group));
}

}  // namespace wayfarlex
