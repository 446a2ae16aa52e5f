#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/system/random_file.h"
#include "query/selection.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/export/export_format.h"

namespace wayfarlex::data {

// A listing that goes out, with its distance when a point was given.
struct FindHit {
  int32_t number = 0;
  std::optional<double> miles;
};

enum class FindOrder { kListing, kDistance };

// The selected listings in the order they go out: listing order, or by distance with ties in
// listing order. With a point, only those within its radius. Throws RuntimeError when a
// listing cannot be read.
std::vector<FindHit> findHits(const RandomFile& file, const Selection& selection,
                              const std::optional<NearPoint>& near, FindOrder order);

// Writes the hits in `format` to `out`; `drain` is called after each listing, so that a caller
// that buffers can pass the text on. A field that cannot be read back faithfully is reported on
// `err`. Throws RuntimeError when a listing cannot be read.
void writeHits(const RandomFile& file, const std::vector<FindHit>& hits, ExportFormat format,
               bool withDistance, std::ostream& out, std::ostream& err,
               const std::function<void()>& drain);

}  // namespace wayfarlex::data
