// libFuzzer harness for the CSV reader and build: arbitrary bytes as a listings CSV. Records the
// reader accepts must come back the same after writing; a file build accepts must dump to a CSV
// that builds the very same bytes again; and nothing is left behind when build refuses.
#include <cstdlib>
#include <sstream>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/dump_command.h"

using namespace wayfarlex;

namespace {

void readAndWriteBack(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  data::CsvReader reader(in);
  data::CsvRecord record;
  while (reader.next(record)) {
    if (record.error) continue;
    // Written after a first line, as a record further into a file: a byte-order mark counts
    // only at the very start of the input.
    std::ostringstream written;
    written << "first\n";
    data::writeCsvRecord(written, record.fields);
    std::istringstream back(written.str());
    data::CsvReader again(back);
    data::CsvRecord copy;
    if (!again.next(copy) || !again.next(copy) || copy.error || copy.fields != record.fields) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAndWriteBack(data, size);
  const std::filesystem::path& folder = fuzz::scratchFolder();
  const std::filesystem::path csv = folder / "in.csv";
  const std::filesystem::path built = folder / "A.RL";
  std::filesystem::remove(built);
  fuzz::writeFile(csv, data, size);
  std::ostringstream messages;
  const int status = data::buildCommand(csv, built, messages);
  if (status != 0) {
    if (status != 1 || std::filesystem::exists(built)) std::abort();
    return 0;
  }
  std::ostringstream dumped;
  std::ostringstream dumpErrors;
  if (data::dumpCommand(built, dumped, dumpErrors) != 0) std::abort();
  const std::string dumpedText = dumped.str();
  fuzz::writeFile(folder / "again.csv", reinterpret_cast<const uint8_t*>(dumpedText.data()),
                  dumpedText.size());
  if (data::buildCommand(folder / "again.csv", folder / "B.RL", messages) != 0) std::abort();
  if (fuzz::readFile(built) != fuzz::readFile(folder / "B.RL")) std::abort();
  return 0;
}
