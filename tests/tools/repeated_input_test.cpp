#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data_tool_support.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/compose/import_summary.h"

namespace wayfarlex::testing {
namespace {

data::ImportSummary summaryOf(const std::vector<std::filesystem::path>& inputs) {
  TempDir dir;
  std::ostringstream err;
  data::ImportSummary summary;
  EXPECT_EQ(data::buildCommand(inputs, dir / "ROAMR.RL", err, {}, &summary), 0) << err.str();
  return summary;
}

class RepeatedInput : public ::testing::TestWithParam<const char*> {};

// A second copy of an input is all left out as read before, and what its places would have
// changed is not counted again: the changes are those of the listings written.
TEST_P(RepeatedInput, ASecondCopyAddsNoChanges) {
  const std::filesystem::path input =
      std::filesystem::path(WAYFARLEX_SOURCE_DIR) / "tests/tools/fixtures" / GetParam();
  const data::ImportSummary once = summaryOf({input});
  const data::ImportSummary twice = summaryOf({input, input});
  EXPECT_EQ(twice.written(), once.written());
  EXPECT_EQ(twice.leftOut(data::LeftOut::kRepeated),
            once.leftOut(data::LeftOut::kRepeated) + once.written() + once.joined());
  for (size_t kind = 0; kind < data::kChangeKinds; ++kind) {
    EXPECT_EQ(twice.changed(static_cast<data::Change>(kind)),
              once.changed(static_cast<data::Change>(kind)))
        << "change kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RepeatedInput,
                         ::testing::Values("osm_places.osm", "imls_small.csv"));

}  // namespace
}  // namespace wayfarlex::testing
