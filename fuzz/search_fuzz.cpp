// libFuzzer harness for a whole search on the headless backend over a fuzzed data file. The
// first bytes choose the search and its criteria: a geography row, a range and three subjects,
// or (top bit of the third byte) a name search for a text of up to four characters; the rest is
// the file. The program runs on its own thread, as in the scenario tests; the search must end on
// a result (the view choice, the no-match notice, or the search-type menu) or on the fatal error
// screen, and never hang, crash or end otherwise.
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/form_id.h"
#include "app/run_program.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_subjects.h"
#include "listing/geography_table.h"
#include "platform/forms/key.h"
#include "program/form_catalog.h"
#include "search/searchge.h"
#include "search/searchna.h"
#include "selection/whatname.h"
#include "testing/headless_backend.h"
#include "testing/recording_speaker.h"
#include "testing/test_printer.h"

using namespace wayfarlex;

namespace {

constexpr size_t kCriteriaBytes = 7;
constexpr auto kPatience = std::chrono::seconds(20);

bool showsFatalScreen(const HeadlessBackend& backend) {
  const CellGrid frame = backend.frame();
  for (int row = 0; row < frame.rows(); ++row) {
    if (frame.text(row).find("FATAL ERROR #") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kCriteriaBytes) return -1;
  const std::filesystem::path& folder = fuzz::scratchFolder();
  fuzz::writeFile(folder / "ROAMR.RL", data + kCriteriaBytes, size - kCriteriaBytes);

  const GeographyRow& row = geographyTable()[(data[0] << 8 | data[1]) % kGeographyRowCount];
  const Range range = std::array{Range::kLow, Range::kMedium, Range::kHigh}[data[2] % 3];
  const bool byName = (data[2] & 0x80) != 0;
  std::string typed;
  for (size_t i = 3; i < kCriteriaBytes; ++i) {
    // Printable ASCII and some code page 850 letters, as a user might type them.
    if (data[i] != 0) typed += static_cast<char>(data[i] < 0x80 ? ' ' + data[i] % 95 : data[i]);
  }
  const std::string name = nameSearchText(typed);
  // The name entry refuses an empty name before any search.
  if (byName && name.empty()) return -1;
  HeadlessBackend backend;
  RecordingSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(folder);
  ProgramResult result;
  std::thread program([&] {
    result = runProgram(app, [&](App& a) {
      SharedState& st = a.state;
      if (byName) {
        st.SearchName = name;
        st.NameShown = name;
        a.runtime.screenHide();
        SEARCHNA(a);
        return;
      }
      st.GeoChoice = std::string(row.text);
      st.CenterLat = row.latitude;
      st.CenterLon = row.longitude;
      st.RangeCode = range;
      st.Subject1 = fuzz::subjectFor(data[3]);
      st.Subject2 = fuzz::subjectFor(data[4]);
      st.Subject3 = fuzz::subjectFor(data[5]);
      a.runtime.screenHide();
      SEARCHGE(a);
    });
    backend.finish();
  });
  if (!backend.waitIdle(kPatience) || backend.finished()) std::abort();  // hung, or ended early
  const bool fatal = showsFatalScreen(backend);
  const bool onResult = app.isLoaded(FormId::kHowview) || app.isLoaded(FormId::kNomatch) ||
                        app.isLoaded(FormId::kOptions);
  if (fatal == onResult) std::abort();
  if (fatal) {
    backend.push(charKey(' '));
    if (!backend.waitIdle(kPatience) || !backend.finished()) std::abort();
  } else {
    backend.push(SignalEvent{15});
  }
  program.join();
  if (fatal && result.status != 1) std::abort();
  return 0;
}
