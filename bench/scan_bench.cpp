// Scans generated data files with the geography and the name search on the headless backend,
// next to plain reads of the same files, `cat FILE > /dev/null`, `grep -c -F MUSEUM FILE`, and
// `grep -c -F ZOO` on the names of the same listings, one a line (grep on the data file itself is
// no peer of the name search: its text is scrambled and it has no line ends).
//
//   scan_bench DATA_DIR [benchmark flags]
//
// DATA_DIR holds listings-100000.rl, listings-1000000.rl and listings-4000000.rl and their names
// files listings-N.names (make bench makes them). In-process and on a warm cache: for the
// program against what a user would run instead, whole process against whole process, in stated
// cache states, see scan_compare.py.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/system/speaker.h"
#include "program/form_catalog.h"
#include "search/searchge.h"
#include "search/searchna.h"
#include "testing/headless_backend.h"
#include "testing/test_printer.h"

namespace {

using namespace wayfarlex;

std::filesystem::path gDataDir;  // set once from the command line

std::filesystem::path dataFile(int64_t listings, const char* extension = ".rl") {
  return gDataDir / ("listings-" + std::to_string(listings) + extension);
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

// Runs `search` over the file of state.range(0) listings again and again, with the criteria that
// `setCriteria` puts in the shared state before each run.
template <class SetCriteria>
void timeSearch(benchmark::State& state, SetCriteria setCriteria, void (*search)(App&)) {
  const int64_t listings = state.range(0);
  if (!std::filesystem::exists(dataFile(listings))) {
    state.SkipWithError(("missing " + dataFile(listings).string()).c_str());
    return;
  }
  HeadlessBackend backend;
  SilentSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(searchFolder(listings));
  int32_t matches = 0;
  for (auto _ : state) {
    setCriteria(app.state);
    app.runtime.screenHide();
    search(app);
    matches = app.state.MatchCount;
  }
  state.counters["matches"] = matches;
  state.SetBytesProcessed(state.iterations() * listings * 1009);
}

// The name search for ZOO: every place name compared, about one listing in five selected.
void BM_SearchNameZoo(benchmark::State& state) {
  timeSearch(
      state,
      [](SharedState& st) {
        st.SearchName = "ZOO";
        st.NameShown = "ZOO";
      },
      SEARCHNA);
}

void runSearch(benchmark::State& state, const SearchCase& search) {
  timeSearch(
      state,
      [&search](SharedState& st) {
        st.GeoChoice = search.geoChoice;
        st.CenterLat = search.lat;
        st.CenterLon = search.lon;
        st.RangeCode = Range::kLow;
        st.RangeText = "10 miles  16 km";
        st.Subject1 = search.subject;
        st.Subject2 = "not used";
        st.Subject3 = "not used";
      },
      SEARCHGE);
}

void BM_SearchCityMuseums(benchmark::State& state) {
  runSearch(state, {"CA-Los Angeles", 34.05F, 118.24F, "MUSEUM"});
}

void BM_SearchWholeCountryAllSubjects(benchmark::State& state) {
  runSearch(state, {"all of U.S.A.", 0, 0, "all subjects"});
}

// A floor: read() of the whole file in 4 MB blocks. The scan maps the file instead (or reads the
// sidecar); this is what copying it costs.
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

// GNU grep stops at the first match when its output is /dev/null, so a command that must read
// everything writes through a pipe.
void runCommand(benchmark::State& state, const std::string& command, const char* extension = ".rl",
                const char* output = "> /dev/null") {
  const int64_t listings = state.range(0);
  if (!std::filesystem::exists(dataFile(listings, extension))) {
    state.SkipWithError(("missing " + dataFile(listings, extension).string()).c_str());
    return;
  }
  const std::string line = command + " '" + dataFile(listings, extension).string() + "' " + output;
  for (auto _ : state) {
    if (std::system(line.c_str()) == -1) state.SkipWithError("cannot run the command");
  }
  state.SetBytesProcessed(state.iterations() * listings * 1009);
}

void BM_Cat(benchmark::State& state) { runCommand(state, "cat"); }
void BM_GrepMuseum(benchmark::State& state) { runCommand(state, "grep -c -F MUSEUM"); }
// The name search's peer: the same listings' names as text lines.
void BM_GrepZooInTheNames(benchmark::State& state) {
  runCommand(state, "grep -c -F ZOO", ".names", "| cat > /dev/null");
}

#define SIZES Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReadFile)->SIZES;
BENCHMARK(BM_Cat)->SIZES;
BENCHMARK(BM_GrepMuseum)->SIZES;
BENCHMARK(BM_SearchCityMuseums)->SIZES;
// Reads no listing: the per-listing bookkeeping alone, not a scan; its bytes per second mean
// nothing.
BENCHMARK(BM_SearchWholeCountryAllSubjects)->SIZES;
BENCHMARK(BM_GrepZooInTheNames)->SIZES;
BENCHMARK(BM_SearchNameZoo)->SIZES;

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
