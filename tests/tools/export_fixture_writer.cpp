// Writes the export fixture in one format, for the tests that open it with the tools users have.
// Usage: export_fixture_writer FORMAT OUTPUT [--distance]
#include <fstream>
#include <iostream>
#include <string_view>

#include "export_fixture.h"
#include "roamr-data/export/export_format.h"

int main(int argc, char** argv) {
  using namespace wayfarlex;
  const data::ExportFormat* format = argc >= 3 ? data::exportFormatNamed(argv[1]) : nullptr;
  if (format == nullptr || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--distance")) {
    std::cerr << "usage: export_fixture_writer FORMAT OUTPUT [--distance]\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  const auto writer = format->makeWriter(out);
  const auto& fixture = testing::exportFixture();
  writer->begin(data::exportStart(fixture.size(), std::nullopt, argc == 4));
  for (const testing::ExportFixtureEntry& entry : fixture) {
    writer->write(entry.listing, entry.distanceMiles);
  }
  writer->end();
  out.close();
  return out ? 0 : 1;
}
