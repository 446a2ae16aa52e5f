#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "fixtures/listing_fixture.h"
#include "fixtures/selection_fixture.h"
#include "program/form_catalog.h"
#include "testing/headless_backend.h"
#include "testing/recording_speaker.h"
#include "testing/test_printer.h"

namespace wayfarlex::testing {
namespace {

constexpr int kListings = 12;
constexpr int kFaultyReports = 1000;

struct Printed {
  std::string bytes;
  int statements = 0;
  int faultsRaised = 0;
  bool dropped = false;
};

// One report on a program of its own, run on this thread: every key the printer box waits for
// is queued by the printer as it fails, so nothing else needs to drive it.
Printed printReport(const std::filesystem::path& directory, const Selection& selection,
                    const std::vector<TestPrinter::Fault>& faults, std::mt19937& random) {
  HeadlessBackend backend;
  RecordingSpeaker speaker;
  TestPrinter printer;
  App app(backend, speaker, printer);
  registerForms(app);
  app.files.setDirectory(directory);
  selection.applyTo(app.state, kListings);
  const std::vector<Key> answers = {keys::kEnter, charKey('a'), extendedKey(scan::kF1)};
  std::uniform_int_distribution<size_t> pick(0, answers.size() - 1);
  for (const TestPrinter::Fault& fault : faults) printer.failStatement(fault);
  printer.onFault([&](const TestPrinter::Fault&) { backend.push(answers[pick(random)]); });
  app.runtime.screenHide();
  app.run(ModuleId::kOUTPRINT);
  return {printer.bytes(), static_cast<int>(printer.statements().size()), printer.faultsRaised(),
          printer.droppedAFailedStatement()};
}

// Printer faults at random statements, of every class, several times in a row, each taking a
// random part of its statement first: once every box has been answered, the paper holds exactly
// what a run without faults prints.
TEST(ReportFaultsProperty, FaultsAtRandomStatementsLeaveThePaperAsAFaultFreeRun) {
  TempDir dir;
  writeDataFile(dir / "ROAMR.RL", fullListings(kListings));
  std::mt19937 random(20261224);
  const std::vector<int> classes = {err::kDeviceTimeout, err::kDeviceFault, err::kOutOfPaper};
  int faultsInjected = 0;
  for (int run = 0; run < kFaultyReports; ++run) {
    SCOPED_TRACE(run);
    Selection selection;
    for (int n = 1; n <= kListings; ++n) {
      if (random() % 3 == 0) selection.selected.push_back(n);
    }
    if (selection.selected.empty())
      selection.selected.push_back(1 + static_cast<int>(random() % kListings));
    selection.subject2 = random() % 2 == 0 ? "not used" : "ZOO";
    if (random() % 4 == 0) {
      selection.searchType = SearchKind::kName;
      selection.nameShown = "PLACE";
    }

    const Printed clean = printReport(dir.path(), selection, {}, random);
    std::vector<TestPrinter::Fault> faults;
    int expectedFaults = 0;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
      TestPrinter::Fault fault;
      fault.statement = 1 + static_cast<int>(random() % static_cast<unsigned>(clean.statements));
      fault.errorNumber = classes[random() % classes.size()];
      fault.times = 1 + static_cast<int>(random() % 3);
      fault.takeBytes = random() % 90;
      expectedFaults += fault.times;
      faults.push_back(fault);
    }
    const Printed faulty = printReport(dir.path(), selection, faults, random);
    ASSERT_EQ(faulty.faultsRaised, expectedFaults);
    ASSERT_FALSE(faulty.dropped);
    ASSERT_EQ(faulty.bytes, clean.bytes);
    faultsInjected += expectedFaults;
  }
  RecordProperty("faulty_reports", kFaultyReports);
  RecordProperty("faults_injected", faultsInjected);
}

}  // namespace
}  // namespace wayfarlex::testing
