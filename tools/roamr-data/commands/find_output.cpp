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

}  // namespace

std::vector<FindHit> findHits(const RandomFile& file, const Selection& selection,
                              const std::optional<NearPoint>& near, FindOrder order) {
  std::vector<FindHit> hits;
  const MatchMarks& marks = selection.MatchList;
  if (selection.MatchCount == 0) return hits;
  ListingReader reader(file);
  std::vector<ListingProblem> problems;
  const auto last = static_cast<size_t>(selection.LastMatch);
  for (size_t at = marks.nextSelected(static_cast<size_t>(selection.FirstMatch)); at <= last;
       at = marks.nextSelected(at + 1)) {
    const auto n = static_cast<int32_t>(at);
    if (!near) {
      hits.push_back({n, std::nullopt});
      continue;
    }
    // The coordinates as they go out, so that the distance written is the one that decided.
    const DecodedListing listing = decodeListingText(n, reader.read(n), problems);
    const double miles =
        greatCircleMiles(near->latitude, near->longitude, listing.latitude, listing.longitude);
    if (miles <= near->radiusMiles) hits.push_back({n, miles});
  }
  if (order == FindOrder::kDistance) {
    std::stable_sort(hits.begin(), hits.end(), [](const FindHit& a, const FindHit& b) {
      return a.miles.value_or(0) < b.miles.value_or(0);
    });
  }
  return hits;
}

void writeHits(const RandomFile& file, const std::vector<FindHit>& hits, ExportFormat format,
               bool withDistance, std::ostream& out, std::ostream& err,
               const std::function<void()>& drain) {
  const std::unique_ptr<ListingWriter> writer = makeListingWriter(format, out, withDistance);
  ListingReader reader(file);
  std::vector<ListingProblem> problems;
  writer->begin();
  for (const FindHit& hit : hits) {
    const DecodedListing listing = decodeListingText(hit.number, reader.read(hit.number), problems);
    for (const ListingProblem& problem : problems) {
      err << "roamr-data: " << file.path().string() << ": listing " << hit.number << ": "
          << allFields()[problem.fieldSlot].name << ": " << problem.reason << '\n';
    }
    writer->write(listing, hit.miles);
    drain();
  }
  writer->end();
  drain();
}

}  // namespace wayfarlex::data
