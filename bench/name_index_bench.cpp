// The name index against the names column, in one process, warm: builds the index of a data
// file's names from its sidecar (DIR/ROAMR.RL and DIR/ROAMR.RLX) into DIR/names.section, says
// its size and the time and memory that took, then times each TEXT both ways on the sidecar's
// own index (medians of nine) and checks that the counts agree.
//
//   name_index_bench [--reuse] [--index-only] DIR TEXT...
//
// --reuse keeps a names.section already there; --index-only times the index alone.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/section_outputs.h"
#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "listing/name_trigrams.h"
#include "query/name_match.h"
#include "query/scan_engine.h"

namespace {

using namespace wayfarlex;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the callable nine times and returns the fifth of the sorted times, so one slow round does
// not move the result. Whatever the callable changes outside itself happens nine times, which is
// why the callers below reset their counts at the start of each round.
template <class F>
double medianMs(F&& run) {
  std::vector<double> times;
  for (int round = 0; round < 9; ++round) {
    const auto start = Clock::now();
    run();
    times.push_back(millisecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int run(int argc, char** argv) {
  bool reuse = false;
  bool indexOnly = false;
  int first = 1;
  // Flags are read only up to the first argument without a leading dash, which is DIR, so a TEXT
  // may itself begin with a dash. An unknown flag is passed over without a message.
  for (; first < argc && argv[first][0] == '-'; ++first) {
    reuse = reuse || std::string_view(argv[first]) == "--reuse";
    indexOnly = indexOnly || std::string_view(argv[first]) == "--index-only";
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: name_index_bench [--reuse] [--index-only] DIR TEXT...\n");
    return 2;
  }
  const std::string dir = argv[first];
  const RandomFile data = RandomFile::open(dir, "ROAMR.RL", kBlockSize);
  const int32_t count = listingCountForLength(data.lengthBytes());
  const std::optional<ListingIndex> index = ListingIndex::open(data, count);
  if (!index) {
    std::fprintf(stderr, "name_index_bench: no matching sidecar in %s\n", dir.c_str());
    return 1;
  }
  const std::string sectionPath = dir + "/names.section";
  // With --reuse but no section file on disk, the index is still built.
  if (!reuse || !std::filesystem::exists(sectionPath)) {
    const auto start = Clock::now();
    NameTrigramBuilder builder;
    std::vector<uint8_t> names(size_t{kIndexBlockEntries} * kIndexNameBytes);
    // One zeroed entry goes with every name, so the builder gets nothing of a listing but its
    // number and its name bytes.
    const IndexEntry entry{};
    int32_t n = 0;
    for (int32_t b = 0; b < index->blockCount(); ++b) {
      // The last block may be partly filled, so the size is capped by the listings still to come.
      // With 1,000 entries a block and 2,500 listings, for instance, the reads would take 1,000,
      // 1,000 and 500.
      const auto listings = static_cast<size_t>(std::min(kIndexBlockEntries, count - n));
      if (!index->readNames(b, std::span<uint8_t>(names.data(), listings * kIndexNameBytes))) {
        std::fprintf(stderr, "name_index_bench: names block %d damaged\n", b);
        return 1;
      }
      for (size_t i = 0; i < listings; ++i) {
        // Listing numbers start at 1 and run on across blocks; the same counter gives the next
        // block's remainder.
        builder.add(++n, entry,
                    std::span<const uint8_t, kIndexNameBytes>(names.data() + i * kIndexNameBytes,
                                                              kIndexNameBytes));
      }
    }
    wayfarlex::testing::SectionFile out(sectionPath);
    builder.finish(out);
    rusage usage{};
    // The peak is that of the whole process up to here, not of the builder alone.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("listings %d: index %.2f bytes a listing, built in %.0f ms, peak %ld MB\n", count,
                static_cast<double>(out.written()) / std::max(count, 1), millisecondsSince(start),
                usage.ru_maxrss / 1024);
  }
  // With no TEXT after DIR this loop does nothing, and the program only builds the section.
  for (int k = first + 1; k < argc; ++k) {
    const NameMatch match(argv[k]);
    size_t scanCount = 0;
    // Each round opens the scanner and the sidecar's index anew, so their opening is part of the
    // scan time, as it is of the index time below.
    const double scanMs = indexOnly ? 0 : medianMs([&] {
      ListingScanner scanner(data);
      ScanEngine engine(scanner, match, ListingIndex::open(data, count));
      scanCount = 0;
      // The engine answers for a run of listings starting at the one asked for, and the number of
      // verdicts says how far to move on. An empty answer would keep the loop in place.
      for (int32_t at = 1; at <= count;) {
        const auto verdicts = engine.judge(at, count);
        scanCount += static_cast<size_t>(std::count(verdicts.begin(), verdicts.end(), 1));
        at += static_cast<int32_t>(verdicts.size());
      }
    });
    // The index's count, or -1 when it declined.
    int64_t indexCount = -1;
    const double indexMs = medianMs([&] {
      const auto listings = ListingIndex::open(data, count);
      indexCount = -1;
      if (!listings) return;
      const auto answer = match.answerFromIndex(*listings);
      if (answer) indexCount = static_cast<int64_t>(answer->selected.size());
    });
    // A declined answer stays at -1 and is not compared, nor is anything under --index-only, where
    // no scan ran and its count is still 0.
    if (indexCount >= 0 && !indexOnly && static_cast<size_t>(indexCount) != scanCount) {
      std::printf("%-16s COUNTS DIFFER: scan %zu, index %lld\n", argv[k], scanCount,
                  static_cast<long long>(indexCount));
      return 1;
    }
    std::printf("%-16s %8zu selected: scan %8.2f ms, index %8.2f ms%s\n", argv[k], scanCount,
                scanMs, indexMs, indexCount >= 0 ? "" : " (declined: the column)");
  }
  return 0;
}

}  // namespace

// A thrown exception ends as a message and status 1, like the failures run reports itself; wrong
// usage gives 2.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "name_index_bench: %s\n", error.what());
    return 1;
  }
}
