#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/system/random_file.h"
#include "query/selection.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/export/export_format.h"

namespace wayfarlex::data {

// A listing that goes out, with its distance when a point was given. `listing` is the listing
// as it was read and decoded for the selection, or null once the held listings have reached
// their budget (it is then read again when written).
struct FindHit {
  int32_t number = 0;
  std::optional<double> miles;
  std::unique_ptr<DecodedListing> listing;
};

// The hits in the order they go out, and the box round them.
struct FindHits {
  std::vector<FindHit> hits;
  std::optional<Extent> extent;
};

enum class FindOrder { kListing, kDistance };

// Whether the hits are wanted for writing out or only counted.
enum class FindUse { kWrite, kCount };

// The decoded listings find holds between the selection and the writer; past this the rest are
// read again when written, so that a selection of millions never sits in memory whole.
inline constexpr size_t kHeldListingBytes = size_t{64} << 20;

// The selected listings in the order they go out: listing order, or by distance with ties in
// listing order. With a point, only those within its radius. Each is read and decoded once
// (while the budget lasts), and a field that cannot be read back faithfully is reported on
// `err` then. For kCount without a point, nothing is read. Throws RuntimeError when a listing
// cannot be read.
FindHits findHits(const RandomFile& file, const Selection& selection,
                  const std::optional<NearPoint>& near, FindOrder order, FindUse use,
                  std::ostream& err);

// Writes the hits in `format` to `out`, the writer told their count, extent and columns first;
// `drain` is called after each listing, so that a caller that buffers can pass the text on.
// Throws RuntimeError when a listing cannot be read.
// `criteria` says in words what was selected, for a map's title.
void writeHits(const RandomFile& file, FindHits& found, const ExportFormat& format,
               bool withDistance, std::string_view criteria, std::ostream& out,
               const std::function<void()>& drain);

}  // namespace wayfarlex::data
