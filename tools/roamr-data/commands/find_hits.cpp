/*
 * Narrows a search's selection to the listings within a radius, reading as few of them as it can.
 * judgeMarked walks the marked listings and gets a verdict for each: outside is dropped, inside is
 * accepted unread unless the distance is needed for sorting, and unsure is read and measured.
 * findHits builds the list for the writer, while countHits applies the same radius test and keeps
 * a number alone.
 */
#include "roamr-data/commands/find_hits.h"

#include <algorithm>
#include <optional>
#include <string>

#include "query/great_circle.h"
#include "roamr-data/commands/find_near.h"
#include "roamr-data/commands/find_reads.h"

namespace wayfarlex::data {
namespace {

// About what a decoded listing holds in memory.
size_t heldBytes(const DecodedListing& listing) {
  // An estimate: the fixed size plus the characters of each text, without the allocator's
  // overhead.
  size_t bytes = sizeof(HeldListing);
  for (const std::string& text : listing.text) bytes += text.size();
  return bytes;
}

// `decide(n, verdict)` for each marked listing of the search's selection in listing order, the
// verdict from the sidecar the search read (unsure for every listing it cannot vouch for).
template <class Decide>
void judgeMarked(const QueryOutcome& outcome, const NearPoint& point, Decide decide) {
  // Points into `outcome`, and is null when the search read no sidecar.
  const ListingIndex* index = outcome.sidecarIndex ? &*outcome.sidecarIndex : nullptr;
  NearJudge judge(index, outcome.selection, point);
  MarkedListings marked(outcome.selection);
  for (int32_t n = marked.next(); n != 0; n = marked.next()) decide(n, judge.verdict(n));
}

}  // namespace

MarkedListings::MarkedListings(const Selection& selection)
    : selection_(selection),
      at_(selection.MatchCount == 0 ? selection.MatchList.size()
                                    : static_cast<size_t>(selection.FirstMatch)) {}

int32_t MarkedListings::next() {
  // Marks at 3 and 7 give 3, then 7, then 0. Parking at the list's size keeps the end reached on
  // later calls; 0 can mean the end because listings are numbered from 1.
  at_ = selection_.MatchList.nextSelected(at_);
  if (at_ > static_cast<size_t>(selection_.LastMatch) || at_ >= selection_.MatchList.size()) {
    at_ = selection_.MatchList.size();
    return 0;
  }
  return static_cast<int32_t>(at_++);
}

double listingMiles(const NearPoint& point, const DecodedListing& listing) {
  return greatCircleMiles(point.latitude, point.longitude, listing.latitude, listing.longitude);
}

void tellProblems(const RandomFile& file, int32_t n, const std::vector<ListingProblem>& problems,
                  std::ostream& err) {
  for (const ListingProblem& problem : problems) {
    err << "roamr-data: " << file.path().string() << ": listing " << n << ": "
        << allFields()[problem.fieldSlot].name << ": " << problem.reason << '\n';
  }
}

FindHits findHits(const RandomFile& file, const QueryOutcome& outcome,
                  const std::optional<NearPoint>& near, FindOrder order, std::ostream& err) {
  const Selection& selection = outcome.selection;
  FindHits found;
  if (!near) {
    // Without a point the selection itself is the answer, so the hits stay empty and the count is
    // given alone.
    found.count = static_cast<size_t>(selection.MatchCount);
    return found;
  }
  // Set before the early return, so an empty list round a point differs from no list at all.
  found.listed = true;
  if (selection.MatchCount == 0) return found;
  // The listings the sidecar does not place outside, those to be read before writing marked.
  struct Candidate {
    int32_t number;
    bool read;
  };
  std::vector<Candidate> candidates;
  judgeMarked(outcome, *near, [&](int32_t n, NearVerdict verdict) {
    if (verdict == NearVerdict::kOutside) return;
    // Sorting needs the miles of every candidate, so then even those surely inside are read.
    candidates.push_back({n, verdict == NearVerdict::kUnsure || order == FindOrder::kDistance});
  });
  size_t ahead = 0;
  std::optional<QueuedListingReader> reader;  // started at the first listing read
  std::vector<ListingProblem> problems;
  size_t held = 0;
  for (const Candidate& candidate : candidates) {
    const int32_t n = candidate.number;
    if (!candidate.read) {
      found.hits.push_back({n, std::nullopt, nullptr, false});
      continue;
    }
    if (!reader) {
      // Must give the numbers in the order the loop reads them, and 0 at the end. It refers to
      // `ahead` and `candidates`, which are declared before the reader and so outlive it.
      reader.emplace(file, [&]() -> int32_t {
        while (ahead < candidates.size()) {
          const Candidate& next = candidates[ahead++];
          if (next.read) return next.number;
        }
        return 0;
      });
    }
    auto listing = std::make_unique<HeldListing>();
    listing->listing = decodeListingText(n, reader->read(n), problems);
    // The coordinates as they go out, so that the distance written is the one that decided.
    const double miles = listingMiles(*near, listing->listing);
    // A listing exactly at the radius stays in. One beyond it is dropped before its problems are
    // told.
    if (miles > near->radiusMiles) continue;
    FindHit hit{n, miles, nullptr, false};
    if (order == FindOrder::kDistance) {
      // Told in listing order, as the listings are read, before they go out in another.
      tellProblems(file, n, problems, err);
      hit.told = true;
    } else {
      listing->untold = problems;
    }
    // The sum also grows for listings not kept. With a limit of 100 and sizes 60, 50 and 10, the
    // first alone is held, as the sums are 60, 110 and 120.
    held += heldBytes(listing->listing);
    if (held <= kHeldListingBytes) hit.held = std::move(listing);
    found.hits.push_back(std::move(hit));
  }
  if (order == FindOrder::kDistance) {
    // The hits arrive in listing order, which a stable sort preserves among equal distances.
    std::stable_sort(found.hits.begin(), found.hits.end(), [](const FindHit& a, const FindHit& b) {
      return a.miles.value_or(0) < b.miles.value_or(0);
    });
  }
  found.count = found.hits.size();
  return found;
}

size_t countHits(const RandomFile& file, const QueryOutcome& outcome,
                 const std::optional<NearPoint>& near) {
  const Selection& selection = outcome.selection;
  if (!near || selection.MatchCount == 0) return static_cast<size_t>(selection.MatchCount);
  size_t count = 0;
  std::vector<int32_t> unsure;
  judgeMarked(outcome, *near, [&](int32_t n, NearVerdict verdict) {
    // Counted without reading; the unsure ones wait for the exact distance below.
    if (verdict == NearVerdict::kInside) ++count;
    if (verdict == NearVerdict::kUnsure) unsure.push_back(n);
  });
  if (unsure.empty()) return count;
  size_t ahead = 0;
  // Supplies the same sequence as the loop below reads, then 0.
  QueuedListingReader reader(file,
                             [&] { return ahead < unsure.size() ? unsure[ahead++] : int32_t{0}; });
  std::vector<ListingProblem> problems;
  for (const int32_t n : unsure) {
    const DecodedListing listing = decodeListingText(n, reader.read(n), problems);
    // Field problems met while counting are not reported.
    if (listingMiles(*near, listing) <= near->radiusMiles) ++count;
  }
  return count;
}

}  // namespace wayfarlex::data
