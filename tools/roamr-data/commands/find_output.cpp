#include "roamr-data/commands/find_output.h"

#include <memory>
#include <vector>

#include "roamr-data/commands/find_reads.h"

namespace wayfarlex::data {

void writeHits(const RandomFile& file, const Selection& selection, FindHits& found,
               const std::optional<NearPoint>& near, const ExportFormat& format,
               std::string_view criteria, std::ostream& out, std::ostream& err,
               const std::function<void()>& drain) {
  const std::unique_ptr<ListingWriter> writer = format.makeWriter(out);
  // No writer frames its output by the extent before the first listing (the maps frame
  // themselves from their dots at the end), so it is not worked out.
  ExportStart start = exportStart(found.count, std::nullopt, near.has_value());
  start.criteria = criteria;
  writer->begin(start);
  std::vector<ListingProblem> problems;
  if (!found.listed) {
    MarkedListings ahead(selection);
    QueuedListingReader reader(file, [&] { return ahead.next(); });
    MarkedListings marked(selection);
    for (int32_t n = marked.next(); n != 0; n = marked.next()) {
      const DecodedListing listing = decodeListingText(n, reader.read(n), problems);
      tellProblems(file, n, problems, err);
      writer->write(listing, std::nullopt);
      drain();
    }
  } else {
    // Apart from the hits, which change as they go out under the reading thread.
    std::vector<int32_t> unread;
    for (const FindHit& hit : found.hits) {
      if (!hit.held) unread.push_back(hit.number);
    }
    size_t ahead = 0;
    QueuedListingReader reader(
        file, [&] { return ahead < unread.size() ? unread[ahead++] : int32_t{0}; });
    for (FindHit& hit : found.hits) {
      if (hit.held) {
        tellProblems(file, hit.number, hit.held->untold, err);
        writer->write(hit.held->listing, hit.miles);
        hit.held.reset();
      } else {
        const DecodedListing listing =
            decodeListingText(hit.number, reader.read(hit.number), problems);
        if (!hit.told) tellProblems(file, hit.number, problems, err);
        std::optional<double> miles = hit.miles;
        if (!miles && near) miles = listingMiles(*near, listing);
        writer->write(listing, miles);
      }
      drain();
    }
  }
  writer->end();
  drain();
}

}  // namespace wayfarlex::data
