// find's maps of a large selection: the SVG and the HTML page of 10,000 listings spread over the
// country (a few in Alaska and Hawaii), written to memory through the export table's writers.
//
//   map_export_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "listing/subject_vocabulary.h"
#include "roamr-data/export/export_format.h"

namespace {

using namespace wayfarlex;

// The generator has a fixed seed, so the SVG and HTML runs draw the same listings and their times
// can be compared. Subject, latitude and longitude vary; the other text is constant but for the
// number in the name.
std::vector<data::DecodedListing> spreadListings(size_t count) {
  std::mt19937_64 random(10000);
  std::uniform_real_distribution<double> lat(25.0, 49.0);
  std::uniform_real_distribution<double> lon(-124.0, -67.0);
  std::uniform_int_distribution<size_t> subject(0, kSubjectNames.size() - 1);
  std::vector<data::DecodedListing> listings(count);
  for (size_t i = 0; i < count; ++i) {
    data::DecodedListing& l = listings[i];
    l.number = static_cast<int32_t>(i + 1);
    l.latitude = lat(random);
    l.longitude = lon(random);
    // These assignments replace the whole listing and empty its text, so they must stay above the
    // lines that fill the text. An index divisible by both 50 and 70, such as 0 or 350, ends at
    // the second position: of 10,000 listings, 171 stay at the first and 143 at the second.
    if (i % 50 == 0) l = {l.number, {}, 61.2, -149.9};
    if (i % 70 == 0) l = {l.number, {}, 21.3, -157.9};
    l.text[data::slot::kSubject1] = kSubjectNames[subject(random)];
    l.text[data::slot::kName] = "PLACE NUMBER " + std::to_string(i + 1);
    l.text[data::slot::kStreet] = "1234 Long Street Name Ave";
    l.text[data::slot::kCity] = "Springfield";
    l.text[data::slot::kState] = "IL";
    l.text[data::slot::kZip] = "62701";
    l.text[data::slot::kAreaCode] = "217";
    l.text[data::slot::kPhone] = "555-0100";
  }
  return listings;
}

void writeMap(benchmark::State& state, const char* format) {
  // Built before the timed loop, so only the export is measured.
  const auto listings = spreadListings(10000);
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    const auto writer = data::exportFormatNamed(format)->makeWriter(out);
    data::ExportStart start = data::exportStart(listings.size(), std::nullopt, true);
    start.criteria = "all of U.S.A., all subjects";
    writer->begin(start);
    for (const data::DecodedListing& listing : listings) writer->write(listing, 12.5);
    writer->end();
    // Taking the string copies the whole output inside the loop, so that copy is part of the time.
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SvgOf10000(benchmark::State& state) { writeMap(state, "svg"); }
void BM_HtmlOf10000(benchmark::State& state) { writeMap(state, "html"); }

}  // namespace

BENCHMARK(BM_SvgOf10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlOf10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
