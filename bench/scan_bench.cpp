// The geography search's scan in-process on the headless backend, repeated on a warm page cache,
// beside a read() loop over the same files. For the program against what a user would run
// instead, whole process against whole process, see scan_compare.py.
//
//   scan_bench DATA_DIR [benchmark flags]
//
// DATA_DIR holds listings-100000.rl, listings-1000000.rl and listings-4000000.rl (make bench
// generates them with roamr-data).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/system/speaker.h"
#include "program/form_catalog.h"
#include "search/searchge.h"
#include "testing/headless_backend.h"
#include "testing/recording_printer.h"

namespace {

using namespace wayfarlex;

std::filesystem::path gDataDir;  // set once from the command line

std::filesystem::path dataFile(int64_t listings) {
  return gDataDir / ("listings-" + std::to_string(listings) + ".rl");
}

// A folder holding only a link named ROAMR.RL to the generated file.
std::filesystem::path searchFolder(int64_t listings) {
  const std::filesystem::path folder = gDataDir / ("search-" + std::to_string(listings));
  std::filesystem::create_directories(folder);
  const std::filesystem::path link = folder / "ROAMR.RL";
  std::filesystem::remove(link);
  std::filesystem::create_symlink(std::filesystem::absolute(dataFile(listings)), link);
  return folder;
}

struct SearchCase {
  const char* geoChoice;
  float lat;
  float lon;
  const char* subject;
};

void runSearch(benchmark::State& state, const SearchCase& search) {
  const int64_t listings = state.range(0);
  if (!std::filesystem::exists(dataFile(listings))) {
    state.SkipWithError(("missing " + dataFile(listings).string()).c_str());
    return;
  }
  HeadlessBackend backend;
  SilentSpeaker speaker;
  RecordingPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(searchFolder(listings));
  int32_t matches = 0;
  for (auto _ : state) {
    SharedState& st = app.state;
    st.GeoChoice = search.geoChoice;
    st.CenterLat = search.lat;
    st.CenterLon = search.lon;
    st.RangeCode = Range::kLow;
    st.RangeText = "10 miles  16 km";
    st.Subject1 = search.subject;
    st.Subject2 = "not used";
    st.Subject3 = "not used";
    app.runtime.screenHide();
    SEARCHGE(app);
    matches = st.MatchCount;
  }
  state.counters["matches"] = matches;
  state.counters["ns_per_listing"] = benchmark::Counter(
      static_cast<double>(state.iterations() * listings),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SearchCityMuseums(benchmark::State& state) {
  runSearch(state, {"CA-Los Angeles", 34.05F, 118.24F, "MUSEUM"});
}

void BM_SearchWholeCountryAllSubjects(benchmark::State& state) {
  runSearch(state, {"all of U.S.A.", 0, 0, "all subjects"});
}

// A floor for the city search: read() of the whole file into a 4 MB buffer. The scan maps the
// file instead; this is what copying it costs.
void BM_ReadFile(benchmark::State& state) {
  const int64_t listings = state.range(0);
  std::vector<char> buffer(4096 * 1009);
  for (auto _ : state) {
    const int fd = ::open(dataFile(listings).c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the data file");
      return;
    }
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * listings * 1009);
}

#define SIZES Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReadFile)->SIZES;
BENCHMARK(BM_SearchCityMuseums)->SIZES;
// Reads no listing: this is the per-listing bookkeeping alone (figures, marks, key poll), not a
// scan; its bytes per second mean nothing.
BENCHMARK(BM_SearchWholeCountryAllSubjects)->SIZES;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: scan_bench DATA_DIR [benchmark flags]\n");
    return 2;
  }
  gDataDir = argv[1];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
