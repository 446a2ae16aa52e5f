#include "listing/checked_names.h"

#include <algorithm>
#include <utility>

#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

// The most groups read at once: more only copies names no candidate needs.
constexpr int32_t kRunGroups = 64;
// The group checks read at once: a page of them.
constexpr int32_t kChecksAtOnce = 512;

}  // namespace

CheckedNames::CheckedNames(const NameTrigramIndex& trigrams, const RandomFile& file,
                           uint64_t namesOffset, std::function<bool()> goOn)
    : trigrams_(&trigrams),
      file_(&file),
      namesOffset_(namesOffset),
      goOn_(std::move(goOn)),
      count_(trigrams.listingCount()) {}

bool CheckedNames::load(std::span<const int32_t> listings) {
  const int32_t group = (listings.front() - 1) / kNameGroupListings;
  // The run ends at the last group within reach that a listing still to come lies in (in 64
  // bits: the last groups of a file of INT32_MAX listings end past it).
  const int64_t reach = (int64_t{group} + kRunGroups) * kNameGroupListings;
  const auto last = std::upper_bound(listings.begin(), listings.end(), reach,
                                     [](int64_t bound, int32_t n) { return bound < n; }) -
                    1;
  runFirst_ = group * kNameGroupListings + 1;
  const int32_t lastGroup = (*last - 1) / kNameGroupListings;
  runEnd_ = std::min<int64_t>(count_, (int64_t{lastGroup} + 1) * kNameGroupListings) + 1;
  const auto listingsRead = static_cast<size_t>(runEnd_ - runFirst_);
  // Room for the name test's loads past the last name.
  bytes_.resize(listingsRead * kIndexNameBytes + 64);
  checked_.assign(static_cast<size_t>(lastGroup) - static_cast<size_t>(group) + 1, 0);
  const std::span<uint8_t> names(bytes_.data(), listingsRead * kIndexNameBytes);
  try {
    if (file_->readAt(namesOffset_ + static_cast<uint64_t>(runFirst_ - 1) * kIndexNameBytes,
                      names) == names.size()) {
      return true;
    }
  } catch (const RuntimeError&) {
    // As a short read: the group is not to be had.
  }
  runFirst_ = runEnd_ = 0;
  return false;
}

bool CheckedNames::check(size_t group) {
  const int32_t g = (runFirst_ - 1) / kNameGroupListings + static_cast<int32_t>(group);
  if (checksFirst_ < 0 || g < checksFirst_ ||
      g >= checksFirst_ + static_cast<int32_t>(checks_.size())) {
    const int32_t groups = (count_ + kNameGroupListings - 1) / kNameGroupListings;
    const int32_t first = g / kChecksAtOnce * kChecksAtOnce;
    auto checks = trigrams_->groupChecks(first, std::min(kChecksAtOnce, groups - first));
    if (!checks) return false;
    checks_ = std::move(*checks);
    checksFirst_ = first;
  }
  const int32_t firstListing = g * kNameGroupListings + 1;
  const auto listings =
      static_cast<size_t>(std::min(kNameGroupListings, count_ - firstListing + 1));
  const std::span<const uint8_t> names(
      bytes_.data() + static_cast<size_t>(firstListing - runFirst_) * kIndexNameBytes,
      listings * kIndexNameBytes);
  if (NameTrigramIndex::groupCheckOf(g, names) != checks_[static_cast<size_t>(g - checksFirst_)]) {
    return false;
  }
  checked_[group] = 1;
  return true;
}

}  // namespace wayfarlex
