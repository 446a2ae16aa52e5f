#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/system/random_file.h"
#include "query/selection.h"
#include "roamr-data/commands/find_criteria.h"
#include "roamr-data/commands/find_hits.h"
#include "roamr-data/export/export_format.h"

namespace wayfarlex::data {

// Writes what `found` says goes out of `selection` in `format` to `out`, the writer told their
// count and columns first (each with its distance from `near`'s point when there is one). Each
// listing not held is read when its turn comes, the reads of those after it queued ahead; a
// field that cannot be read back faithfully is told on `err` as the listing goes out, unless it
// was told when it was read. `drain` is called after each listing, so that a caller that buffers
// can pass the text on. `criteria` says in words what was selected, for a map's title. Throws
// RuntimeError when a listing cannot be read.
void writeHits(const RandomFile& file, const Selection& selection, FindHits& found,
               const std::optional<NearPoint>& near, const ExportFormat& format,
               std::string_view criteria, std::ostream& out, std::ostream& err,
               const std::function<void()>& drain);

}  // namespace wayfarlex::data
