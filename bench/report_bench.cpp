// Prints the report of the first 10,000 listings of a generated data file on the headless
// backend: to a printer that takes every statement and keeps nothing (the report's own cost),
// to the test printer, which keeps every statement as the tests read them, and to a file through
// the file: printer.
//
//   report_bench DATA_FILE [benchmark flags]
//
// DATA_FILE holds at least 10,000 listings (make bench passes listings-100000.rl).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "listing/listing_record.h"
#include "platform/devices/file_printer.h"
#include "platform/system/speaker.h"
#include "program/form_catalog.h"
#include "testing/headless_backend.h"
#include "testing/test_printer.h"

namespace {

using namespace wayfarlex;

constexpr int32_t kSelected = 10'000;
std::filesystem::path gDataFile;  // set once from the command line

// Takes every statement and keeps nothing but the byte count.
class CountingPrinter : public Printer {
 public:
  void beginReport() override {}
  void print(std::string_view bytes) override { bytes_ += bytes.size(); }
  void endReport() override {}
  void abandonReport() override {}
  size_t bytes_ = 0;
};

// A folder holding only a link named ROAMR.RL to the data file.
std::filesystem::path reportFolder() {
  const std::filesystem::path folder = gDataFile.parent_path() / "report-bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path link = folder / "ROAMR.RL";
  std::filesystem::remove(link);
  std::filesystem::create_symlink(std::filesystem::absolute(gDataFile), link);
  return folder;
}

// The report's file, emptied before each report.
std::filesystem::path reportFile() { return gDataFile.parent_path() / "report-bench.prn"; }

class ReportFilePrinter : public FilePrinter {
 public:
  ReportFilePrinter() : FilePrinter(reportFile()) {}
};

template <class P>
void runReport(benchmark::State& state) {
  if (std::filesystem::file_size(gDataFile) < static_cast<uintmax_t>(kSelected) * kBlockSize) {
    state.SkipWithError("the data file holds fewer than 10,000 listings");
    return;
  }
  HeadlessBackend backend;
  SilentSpeaker speaker;
  P printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(reportFolder());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(reportFile());
    state.ResumeTiming();
    SharedState& st = app.state;
    st.SearchType = SearchKind::kGeography;
    st.GeoChoice = "CA CALIFORNIA (state)";
    st.GeoKind = GeographyKind::kState;
    st.RangeText = std::string(17, ' ');
    st.Subject1 = "all subjects";
    st.Subject2 = "not used";
    st.Subject3 = "not used";
    st.ScrambleOffset = kScrambleOffset;
    st.MatchList.assign(kSelected + 1, SharedState::kSelected);
    st.MatchCount = kSelected;
    st.FirstMatch = 1;
    st.LastMatch = kSelected;
    app.runtime.screenHide();
    app.run(ModuleId::kOUTPRINT);
  }
  state.SetItemsProcessed(state.iterations() * kSelected);
  if (std::filesystem::exists(reportFile())) {
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(reportFile()));
  }
}

void BM_Report10000ToCountingPrinter(benchmark::State& state) { runReport<CountingPrinter>(state); }
void BM_Report10000ToTestPrinter(benchmark::State& state) { runReport<TestPrinter>(state); }
void BM_Report10000ToFile(benchmark::State& state) { runReport<ReportFilePrinter>(state); }

BENCHMARK(BM_Report10000ToCountingPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Report10000ToTestPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Report10000ToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: report_bench DATA_FILE [benchmark flags]\n");
    return 2;
  }
  gDataFile = argv[1];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
