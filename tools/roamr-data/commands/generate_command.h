#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace wayfarlex::data {

// roamr-data generate: `count` synthetic listings that check passes, the same for the same
// seed, for benchmarks. Subjects are mixed (about one in eight MUSEUM first), and a third of
// the places lie within a few miles of a city of the geography table, the rest anywhere in
// the country. `showProgress` draws the progress line on `err`. Returns the exit status.
int generateCommand(int64_t count, const std::filesystem::path& output, uint64_t seed,
                    std::ostream& err, bool showProgress = false);

}  // namespace wayfarlex::data
