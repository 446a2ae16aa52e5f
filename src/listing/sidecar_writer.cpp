#include "listing/sidecar_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "listing/data_file.h"
#include "listing/sidecar_layout.h"

namespace wayfarlex {
namespace {

using sidecar::Header;

// Appends a section's bytes to the sidecar, counting them.
class SectionAppender : public SidecarSectionOutput {
 public:
  explicit SectionAppender(SidecarStore& target) : target_(target) {}
  void append(std::span<const uint8_t> bytes) override {
    target_.append(bytes);
    written_ += bytes.size();
  }
  uint64_t written() const override { return written_; }

 private:
  SidecarStore& target_;
  uint64_t written_ = 0;
};

std::span<const uint8_t, kIndexNameBytes> storedNameOf(ListingBytes listing) {
  return std::span<const uint8_t, kIndexNameBytes>(listing.data() + field::kPlaceName.offset,
                                                   kIndexNameBytes);
}

}  // namespace

void MemorySidecarStore::append(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void MemorySidecarStore::readAt(uint64_t offset, std::span<uint8_t> bytes) {
  if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) {
    throw std::out_of_range("read past the end of a sidecar in memory");
  }
  std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(offset), bytes.size(), bytes.begin());
}

void MemorySidecarStore::writeAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) {
    throw std::out_of_range("write past the end of a sidecar in memory");
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<ptrdiff_t>(offset));
}

SidecarWriter::SidecarWriter(SidecarStore& target, SidecarStore& scratch,
                             std::vector<std::unique_ptr<SidecarSectionBuilder>> builders)
    : target_(target), scratch_(scratch), builders_(std::move(builders)) {
  if (builders_.size() > sidecar::kSectionSlots) {
    throw std::logic_error("more sections than the sidecar's table has rows");
  }
  // Room for the header, written once the data file is finished.
  const Header blank{};
  target_.append(sidecar::bytesOf(blank));
}

void SidecarWriter::add(ListingBytes listing) {
  const IndexEntry entry = indexEntryFor(listing);
  target_.append(sidecar::bytesOf(entry));
  scratch_.append(storedNameOf(listing));
  ++count_;
}

void SidecarWriter::replace(int64_t index, ListingBytes listing) {
  if (index < 0 || index >= count_) throw std::logic_error("a listing replaced before it is added");
  const IndexEntry entry = indexEntryFor(listing);
  const auto at = static_cast<uint64_t>(index);
  target_.writeAt(sizeof(Header) + at * sizeof(IndexEntry), sidecar::bytesOf(entry));
  scratch_.writeAt(at * kIndexNameBytes, storedNameOf(listing));
}

uint64_t SidecarWriter::finish(const RandomFile& data) {
  const int32_t listings = listingCountForLength(data.lengthBytes());
  if (listings != count_) throw std::logic_error("a sidecar finished for another data file");
  const int32_t blocks = sidecar::blockCountFor(listings);
  // Two checks a block: a sixteenth of a byte a listing.
  std::vector<uint64_t> entryChecks(static_cast<size_t>(blocks));
  std::vector<uint64_t> nameChecks(static_cast<size_t>(blocks));
  std::vector<IndexEntry> entries(kIndexBlockEntries);
  std::vector<uint8_t> names(static_cast<size_t>(kIndexBlockEntries) * kIndexNameBytes);
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t first = b * kIndexBlockEntries;
    const auto inBlock = static_cast<size_t>(std::min(kIndexBlockEntries, listings - first));
    const std::span<uint8_t> entryBytes(reinterpret_cast<uint8_t*>(entries.data()),
                                        inBlock * sizeof(IndexEntry));
    const std::span<uint8_t> nameBytes(names.data(), inBlock * kIndexNameBytes);
    target_.readAt(sizeof(Header) + static_cast<uint64_t>(first) * sizeof(IndexEntry), entryBytes);
    scratch_.readAt(static_cast<uint64_t>(first) * kIndexNameBytes, nameBytes);
    const auto seed = static_cast<uint64_t>(b);
    entryChecks[static_cast<size_t>(b)] = sidecarCheckOf(entryBytes, seed);
    nameChecks[static_cast<size_t>(b)] = sidecarCheckOf(nameBytes, seed + sidecar::kNamesSeed);
    target_.append(nameBytes);
    for (size_t k = 0; k < inBlock; ++k) {
      const std::span<const uint8_t, kIndexNameBytes> name(names.data() + k * kIndexNameBytes,
                                                           kIndexNameBytes);
      for (const auto& builder : builders_) {
        builder->add(first + static_cast<int32_t>(k) + 1, entries[k], name);
      }
    }
  }
  const auto checkBytes = [](const std::vector<uint64_t>& checks) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(checks.data()),
                                    checks.size() * sizeof(uint64_t));
  };
  target_.append(checkBytes(entryChecks));
  target_.append(checkBytes(nameChecks));

  Header header{};
  header.preamble = {sidecar::kMagic,    sidecar::kVersion,
                     sizeof(IndexEntry), kIndexNameBytes,
                     kIndexBlockEntries, data.lengthBytes(),
                     data.modifiedNs(),  listings,
                     kScrambleOffset,    sidecar::sampleOf(data, listings)};
  uint64_t end = sidecar::layoutOf(sidecar::kVersion, listings).end;
  for (const auto& builder : builders_) {
    SectionAppender out(target_);
    builder->finish(out);
    header.sections[header.sectionCount++] = {static_cast<uint32_t>(builder->kind()), 0, end,
                                              out.written()};
    end += out.written();
  }
  header.headerCheck = sidecar::headerCheckOf(header);
  target_.writeAt(0, sidecar::bytesOf(header));
  return end;
}

}  // namespace wayfarlex
