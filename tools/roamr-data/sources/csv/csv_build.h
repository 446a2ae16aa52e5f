#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "roamr-data/base/input_source.h"
#include "roamr-data/base/text_decoding.h"

namespace wayfarlex::data {

struct CsvReadOptions {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool showProgress = false;  // the progress line on `err`
};

// The listings of delimited text (comma, semicolon or tab, told by the header) into a data file
// at `outputPath`. Every fault found goes to `err` as FILE:ROW:COLUMN: reason, and then nothing
// is written. `csv` is the input's name in messages, `size` its length (0 when unknown). Returns
// the exit status.
int buildFromCsv(const std::string& csv, CountingInput& counted, uint64_t size,
                 const std::filesystem::path& outputPath, std::ostream& err,
                 const CsvReadOptions& options);

}  // namespace wayfarlex::data
