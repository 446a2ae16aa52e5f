#include "roamr-data/commands/find_output.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "listing/listing_record.h"
#include "query/great_circle.h"

namespace wayfarlex::data {
namespace {

// Listing n of the file, read on its own: the hits are few, or scattered, far more often than
// not.
class ListingReader {
 public:
  explicit ListingReader(const RandomFile& file) : file_(file) {}
  ListingBytes read(int32_t n) {
    file_.readRecord(n, record_, kStoredBlank);
    return ListingBytes(record_);
  }

 private:
  const RandomFile& file_;
  std::array<uint8_t, kBlockSize> record_{};
};

// About what a decoded listing holds in memory.
size_t heldBytes(const DecodedListing& listing) {
  size_t bytes = sizeof(DecodedListing);
  for (const std::string& text : listing.text) bytes += text.size();
  return bytes;
}

}  // namespace

FindHits findHits(const RandomFile& file, const Selection& selection,
                  const std::optional<NearPoint>& near, FindOrder order, FindUse use,
                  std::ostream& err) {
  FindHits found;
  const MatchMarks& marks = selection.MatchList;
  if (selection.MatchCount == 0) return found;
  ListingReader reader(file);
  std::vector<ListingProblem> problems;
  size_t held = 0;
  const auto last = static_cast<size_t>(selection.LastMatch);
  for (size_t at = marks.nextSelected(static_cast<size_t>(selection.FirstMatch)); at <= last;
       at = marks.nextSelected(at + 1)) {
    const auto n = static_cast<int32_t>(at);
    if (use == FindUse::kCount && !near) {
      found.hits.push_back({n, std::nullopt, nullptr});
      continue;
    }
    // The coordinates as they go out, so that the distance written is the one that decided.
    auto listing = std::make_unique<DecodedListing>(decodeListingText(n, reader.read(n), problems));
    std::optional<double> miles;
    if (near) {
      miles =
          greatCircleMiles(near->latitude, near->longitude, listing->latitude, listing->longitude);
      if (*miles > near->radiusMiles) continue;
    }
    for (const ListingProblem& problem : problems) {
      err << "roamr-data: " << file.path().string() << ": listing " << n << ": "
          << allFields()[problem.fieldSlot].name << ": " << problem.reason << '\n';
    }
    Extent::widen(found.extent, listing->latitude, listing->longitude);
    held += heldBytes(*listing);
    if (use == FindUse::kCount || held > kHeldListingBytes) listing.reset();
    found.hits.push_back({n, miles, std::move(listing)});
  }
  if (order == FindOrder::kDistance) {
    std::stable_sort(found.hits.begin(), found.hits.end(), [](const FindHit& a, const FindHit& b) {
      return a.miles.value_or(0) < b.miles.value_or(0);
    });
  }
  return found;
}

void writeHits(const RandomFile& file, FindHits& found, const ExportFormat& format,
               bool withDistance, std::string_view criteria, std::ostream& out,
               const std::function<void()>& drain) {
  const std::unique_ptr<ListingWriter> writer = format.makeWriter(out);
  ListingReader reader(file);
  std::vector<ListingProblem> problems;  // told already, when the hit was found
  ExportStart start = exportStart(found.hits.size(), found.extent, withDistance);
  start.criteria = criteria;
  writer->begin(start);
  for (FindHit& hit : found.hits) {
    if (!hit.listing) {
      hit.listing = std::make_unique<DecodedListing>(
          decodeListingText(hit.number, reader.read(hit.number), problems));
    }
    writer->write(*hit.listing, hit.miles);
    hit.listing.reset();
    drain();
  }
  writer->end();
  drain();
}

}  // namespace wayfarlex::data
