#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/system/random_file.h"
#include "query/query_run.h"
#include "query/selection.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/commands/find_criteria.h"

namespace wayfarlex::data {

// A listing read before writing began (to decide its distance, or to order by it) and kept for
// the writer, with what could not be read back faithfully in it when that is still to be told.
struct HeldListing {
  DecodedListing listing;
  std::vector<ListingProblem> untold;
};

// A listing within the radius of a point, in the order it goes out.
struct FindHit {
  int32_t number = 0;
  // Its distance, once its listing has been read.
  std::optional<double> miles;
  // Null when it was not read, or when the held listings had reached their budget: it is read
  // when written.
  std::unique_ptr<HeldListing> held;
  // Its problems were told when it was read, and are not told again when it is read once more.
  bool told = false;
};

// What goes out: how many, and with a point, which and in what order. Without a point nothing
// is listed: the selection's marked listings go out in listing order.
struct FindHits {
  size_t count = 0;
  bool listed = false;
  std::vector<FindHit> hits;
};

enum class FindOrder { kListing, kDistance };

// The decoded listings find holds between the selection and the writer; past this the rest are
// read again when written, so that a selection of millions never sits in memory whole.
inline constexpr size_t kHeldListingBytes = size_t{64} << 20;

// The selected listings that go out. With a point, only those within its radius, by the
// sidecar's own coordinates where they decide it; a listing they leave in doubt (or every one,
// without a matching sidecar) is read to decide, and kept. By distance, every listing within the
// radius is read first, in listing order, for the distance written, and a field that cannot be
// read back faithfully is told on `err` then; otherwise the writer tells it. Throws RuntimeError
// when a listing cannot be read.
// The selection is the search's `outcome`, whose sidecar, when it read one, gives the coordinates.
FindHits findHits(const RandomFile& file, const QueryOutcome& outcome,
                  const std::optional<NearPoint>& near, FindOrder order, std::ostream& err);

// How many of the selected listings go out, as findHits would list them, with nothing held and
// no listing read that the sidecar decides. Throws RuntimeError when a listing cannot be read.
size_t countHits(const RandomFile& file, const QueryOutcome& outcome,
                 const std::optional<NearPoint>& near);

// The marked listings of a selection in listing order, one a call, and 0 after the last.
class MarkedListings {
 public:
  explicit MarkedListings(const Selection& selection);
  int32_t next();

 private:
  const Selection& selection_;
  size_t at_;
};

// Listing `listing`'s distance from `point` by its own coordinates, the distance written.
double listingMiles(const NearPoint& point, const DecodedListing& listing);

// Tells `problems` of listing n on `err`, a line each.
void tellProblems(const RandomFile& file, int32_t n, const std::vector<ListingProblem>& problems,
                  std::ostream& err);

}  // namespace wayfarlex::data
