/*
 * Turns a stream of listings into a sidecar. add() splits each listing into an entry for target_
 * and a name for scratch_, and finish() brings the two together, computes the block checks, lets
 * the builders append their sections and fills in the header. The sections see the listings either
 * from add(), through pending_, or from finish()'s read-back, never from both; listings_ decides
 * which. The order of the appends to target_ is the file's layout, so it must agree with
 * layoutOf().
 */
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

// Copies nothing: the result points at the listing's own bytes, so add() has to store the name
// before it returns.
std::span<const uint8_t, kIndexNameBytes> storedNameOf(ListingBytes listing) {
  return std::span<const uint8_t, kIndexNameBytes>(listing.data() + field::kPlaceName.offset,
                                                   kIndexNameBytes);
}

}  // namespace

void MemorySidecarStore::append(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void MemorySidecarStore::readAt(uint64_t offset, std::span<uint8_t> bytes) {
  // Subtracting, rather than adding offset and size, keeps a huge offset from wrapping round. With
  // 10 bytes held, 4 bytes at offset 8 are refused, since only 2 are left.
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
                             std::vector<std::unique_ptr<SidecarSectionBuilder>> builders,
                             SidecarListings listings)
    : target_(target), scratch_(scratch), builders_(std::move(builders)), listings_(listings) {
  // finish() fills one row a builder without checking the index again, so this bound is what keeps
  // it inside the table.
  if (builders_.size() > sidecar::kSectionSlots) {
    throw std::logic_error("more sections than the sidecar's table has rows");
  }
  // Room for the header, written once the data file is finished.
  const Header blank{};
  target_.append(sidecar::bytesOf(blank));
  if (listings_ == SidecarListings::kFinalAsAdded) {
    feeder_ = std::make_unique<SectionFeeder>(builders_);
  }
}

// A writer dropped before finish(), or after it threw, still joins its threads: feeder_'s
// destructor lets the lanes empty their queues first.
SidecarWriter::~SidecarWriter() = default;

void SidecarWriter::add(ListingBytes listing) {
  const IndexEntry entry = indexEntryFor(listing);
  const std::span<const uint8_t, kIndexNameBytes> name = storedNameOf(listing);
  target_.append(sidecar::bytesOf(entry));
  scratch_.append(name);
  ++count_;
  // Listings that may be rewritten are not fed here, because a block handed to the builders cannot
  // be taken back when replace() changes it.
  if (!feeder_ || builders_.empty()) return;
  if (!pending_) {
    pending_ = std::make_shared<SectionBlock>();
    // count_ already includes this listing, so the number is from 1: the first block starts at
    // listing 1.
    pending_->first = static_cast<int32_t>(count_);
    pending_->entries.reserve(kIndexBlockEntries);
    pending_->names.reserve(static_cast<size_t>(kIndexBlockEntries) * kIndexNameBytes);
  }
  pending_->entries.push_back(entry);
  pending_->names.insert(pending_->names.end(), name.begin(), name.end());
  if (pending_->entries.size() == kIndexBlockEntries) {
    feeder_->feed(pending_);
    // The builders' now: the next listing starts a block of its own.
    pending_.reset();
  }
}

void SidecarWriter::replace(int64_t index, ListingBytes listing) {
  if (listings_ == SidecarListings::kFinalAsAdded) {
    throw std::logic_error("a listing replaced that was final as added");
  }
  if (index < 0 || index >= count_) throw std::logic_error("a listing replaced before it is added");
  const IndexEntry entry = indexEntryFor(listing);
  const auto at = static_cast<uint64_t>(index);
  // Both columns have fixed-size rows, so a row is overwritten in place: index 0 lies at byte 264
  // of target_, just after the header, and at byte 0 of scratch_.
  target_.writeAt(sizeof(Header) + at * sizeof(IndexEntry), sidecar::bytesOf(entry));
  scratch_.writeAt(at * kIndexNameBytes, storedNameOf(listing));
}

uint64_t SidecarWriter::finish(const RandomFile& data) {
  const int32_t listings = listingCountForLength(data.lengthBytes());
  if (listings != count_) throw std::logic_error("a sidecar finished for another data file");
  const bool fedAlready = listings_ == SidecarListings::kFinalAsAdded;
  // add() feeds only full blocks, so a shorter last one may still be waiting. When the count is a
  // multiple of the block size, nothing is left.
  if (fedAlready && pending_) {
    feeder_->feed(pending_);
    pending_.reset();
  }
  if (!feeder_) feeder_ = std::make_unique<SectionFeeder>(builders_);
  // Even when the builders have had their listings, the loop below still runs, for the checks and
  // to move the names into target_.
  const bool feed = !fedAlready && !builders_.empty();
  const int32_t blocks = sidecar::blockCountFor(listings);
  // Two checks a block: a sixteenth of a byte a listing.
  std::vector<uint64_t> entryChecks(static_cast<size_t>(blocks));
  std::vector<uint64_t> nameChecks(static_cast<size_t>(blocks));
  std::shared_ptr<SectionBlock> block = std::make_shared<SectionBlock>();
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t first = b * kIndexBlockEntries;
    // The last block takes what remains. Were a block 256 entries, 600 listings would make blocks
    // of 256, 256 and 88, the last with first 512 here and block->first 513.
    const auto inBlock = static_cast<size_t>(std::min(kIndexBlockEntries, listings - first));
    if (!block) block = std::make_shared<SectionBlock>();
    block->first = first + 1;
    block->entries.resize(inBlock);
    block->names.resize(inBlock * kIndexNameBytes);
    const std::span<uint8_t> entryBytes(reinterpret_cast<uint8_t*>(block->entries.data()),
                                        inBlock * sizeof(IndexEntry));
    target_.readAt(sizeof(Header) + static_cast<uint64_t>(first) * sizeof(IndexEntry), entryBytes);
    scratch_.readAt(static_cast<uint64_t>(first) * kIndexNameBytes, block->names);
    const auto seed = static_cast<uint64_t>(b);
    // The block number is the seed, raised by 2^32 for names: block 3 uses 3 and 4294967299. As b
    // is a non-negative int32_t, no two seeds meet.
    entryChecks[static_cast<size_t>(b)] = sidecarCheckOf(entryBytes, seed);
    nameChecks[static_cast<size_t>(b)] = sidecarCheckOf(block->names, seed + sidecar::kNamesSeed);
    // Lands right behind the entries, since nothing but entries has been appended after the header
    // until now.
    target_.append(block->names);
    // A block fed is the builders' until they are done with it.
    if (feed) {
      feeder_->feed(block);
      block.reset();
    }
  }
  // Has to come before any builder's finish(), which must not overlap an add() still running on a
  // lane. A builder's failure surfaces here, while the header is still blank.
  feeder_->close();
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
  // Equals target_'s length at this point. With no listings it is 264; a first section of 100
  // bytes then gets offset 264 and the second offset 364.
  uint64_t end = sidecar::layoutOf(sidecar::kVersion, listings).end;
  for (const auto& builder : builders_) {
    // A new appender for each section, so that written() is that section's length alone.
    SectionAppender out(target_);
    builder->finish(out);
    header.sections[header.sectionCount++] = {static_cast<uint32_t>(builder->kind()), 0, end,
                                              out.written()};
    end += out.written();
  }
  // Covers the rows as well as the preamble, so it is computed once the last row is filled.
  header.headerCheck = sidecar::headerCheckOf(header);
  // Written last: if anything above throws, the file keeps its zeroed header, which has no magic.
  target_.writeAt(0, sidecar::bytesOf(header));
  return end;
}

}  // namespace wayfarlex
