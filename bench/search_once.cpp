// One search of the program as a whole process on the headless backend, for the scan
// comparison: it sets the criteria as the criteria form or the name entry would, runs the search
// once in DIR (which holds ROAMR.RL, and ROAMR.RLX when the sidecar is to be used) and prints the
// number of listings selected.
//
//   search_once DIR city GEOCHOICE LAT LON RANGE SUBJECT
//   search_once DIR name TEXT

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/system/speaker.h"
#include "program/form_catalog.h"
#include "testing/headless_backend.h"
#include "testing/test_printer.h"

int main(int argc, char** argv) {
  using namespace wayfarlex;
  if (argc < 4) {
    std::fprintf(stderr, "usage: search_once DIR city|name ...\n");
    return 2;
  }
  HeadlessBackend backend;
  SilentSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(argv[1]);
  SharedState& state = app.state;
  const std::string_view kind = argv[2];
  if (kind == "city" && argc == 8) {
    state.GeoChoice = argv[3];
    state.CenterLat = std::strtof(argv[4], nullptr);
    state.CenterLon = std::strtof(argv[5], nullptr);
    state.RangeCode = std::string_view(argv[6]) == "LOW" ? Range::kLow : Range::kNone;
    state.RangeText = "10 miles  16 km";
    state.Subject1 = argv[7];
    state.Subject2 = "not used";
    state.Subject3 = "not used";
    app.runtime.screenHide();
    app.run(ModuleId::kSEARCHGE);
  } else if (kind == "name" && argc == 4) {
    state.SearchName = argv[3];
    state.NameShown = argv[3];
    app.runtime.screenHide();
    try {
      app.run(ModuleId::kSEARCHNA);
    } catch (const std::logic_error&) {
      std::fprintf(stderr, "search_once: this program has no name search\n");
      return 2;
    }
  } else {
    std::fprintf(stderr, "search_once: unknown search\n");
    return 2;
  }
  std::printf("%d\n", state.MatchCount);
  return 0;
}
