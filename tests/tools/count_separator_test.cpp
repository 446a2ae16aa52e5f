/*
 * Gives buildCommand inputs so large that its messages must state counts above a thousand, and
 * checks that these carry a comma. Each case has a function that makes one input text; the test
 * writes it to a fresh folder, builds from it and searches the error stream for the expected
 * pieces. The result of the build is not checked, as some inputs are faulty on purpose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data_tool_support.h"
#include "roamr-data/commands/build_command.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;

// Any count above 999 needs a separator; the expected texts below spell this one out as 1,234 and
// must change with it.
constexpr int kMany = 1234;

std::string osmNodes() {
  std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n";
  for (int n = 1; n <= kMany; ++n) {
    xml += "<node id=\"" + std::to_string(n) + "\" lat=\"44.05\" lon=\"-121.31\"/>\n";
  }
  return xml + "</osm>\n";
}

// lat goes into the JSON as it stands, without quotes. With 95, beyond the pole at 90, every
// element is off the earth.
std::string overpassNodes(const std::string& lat) {
  std::string json = "{\"elements\":[";
  for (int n = 1; n <= kMany; ++n) {
    json += std::string(n == 1 ? "" : ",") + "{\"type\":\"node\",\"id\":" + std::to_string(n) +
            ",\"lat\":" + lat + ",\"lon\":-121.31,\"tags\":{\"tourism\":\"museum\",\"name\":\"M" +
            std::to_string(n) + "\"}}";
  }
  return json + "]}";
}

std::string museumRows() {
  std::ifstream in(std::filesystem::path(WAYFARLEX_SOURCE_DIR) /
                   "tests/tools/fixtures/imls_small.csv");
  std::string header;
  std::string row;
  std::getline(in, header);
  std::getline(in, row);
  std::string text = header + "\n";
  for (int n = 0; n < kMany; ++n) text += row + "\n";
  return text;
}

// Seven named columns and the extras numbered 7 to 1233 make 1,234. Of these 1,227 extras the
// message counts 1,219 as others, which leaves 8 outside that count.
std::string wideHeader() {
  std::string csv = "subject1,name,city,state,desc1,latitude,longitude";
  for (int n = 7; n < kMany; ++n) csv += ",extra" + std::to_string(n);
  csv += "\n";
  for (int n = 0; n < 12; ++n)
    csv += "MUSEUM,PLACE " + std::to_string(n) + ",Bend,OR,,44.05,-121.31\n";
  return csv;
}

// The latitude x is no number, so each row gives one problem: 100 are shown and 1,134 remain.
std::string badLatitudes() {
  std::string csv = "subject1,name,city,state,desc1,latitude,longitude\n";
  for (int n = 0; n < kMany; ++n) csv += "MUSEUM,PLACE " + std::to_string(n) + ",Bend,OR,,x,-1\n";
  return csv;
}

struct CountCase {
  const char* kind;
  const char* file;
  // A function rather than a text, so that the large input is made only when its test runs.
  std::function<std::string()> text;
  std::vector<std::string> expected;
};

class CountSeparator : public ::testing::TestWithParam<CountCase> {};

// Every count a message gives is grouped by thousands, as the progress line and the summary
// give theirs.
TEST_P(CountSeparator, CountsAreGroupedByThousands) {
  const CountCase& c = GetParam();
  TempDir dir;
  writeText(dir / c.file, c.text());
  std::ostringstream err;
  const std::vector<std::filesystem::path> inputs = {dir / c.file};
  data::buildCommand(inputs, dir / "ROAMR.RL", err);
  for (const std::string& expected : c.expected) EXPECT_THAT(err.str(), HasSubstr(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CountSeparator,
    ::testing::Values(
        CountCase{"osm", "nodes.osm", osmNodes, {"nodes.osm: 1,234 nodes, 0 ways, 0 relations"}},
        CountCase{"overpass",
                  "nodes.json",
                  [] { return overpassNodes("44.05"); },
                  {"nodes.json: 1,234 nodes, 0 ways, 0 relations"}},
        CountCase{"overpass_faults",
                  "faults.json",
                  [] { return overpassNodes("95"); },
                  {"faults.json: 1,234 elements off the earth"}},
        CountCase{"museum", "museums.csv", museumRows, {"museums.csv: 1,234 rows"}},
        CountCase{"columns",
                  "wide.csv",
                  wideHeader,
                  {"wide.csv: 1,234 columns separated by commas", "and 1,219 other columns"}},
        CountCase{"problems", "bad.csv", badLatitudes, {"1,234 problems; ", "... and 1,134 more"}}),
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.kind); });

}  // namespace
}  // namespace wayfarlex::testing
